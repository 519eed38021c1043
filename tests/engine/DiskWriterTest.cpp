// The disk writer: one thread, jobs in the order handed over, a queued job dropped for a newer
// one that writes all its files again.
#include "engine/io/DiskWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h> // Required for: waitpid() of the forked child
#include <unistd.h> // Required for: fork()

namespace {

using engine::DiskWriter;

TEST(DiskWriter, RunsJobsOffTheCallerInOrderAndDropsQueuedOnesANewerJobCovers)
{
    DiskWriter* writer = DiskWriter::getInstance();
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> ran; // written by the writer's thread only, read after waitIdle()
    bool allOffTheCaller = true;
    const auto job = [&](const char* name) {
        return [&, name] {
            allOffTheCaller = allOffTheCaller && std::this_thread::get_id() != caller;
            ran.emplace_back(name);
        };
    };
    struct Handed
    {
        std::vector<std::string> files;
        const char* name;
    };
    const std::vector<Handed> handed = {
        {{"settings"}, "menu flush"},
        {{"settings", "tiles"}, "first save"},
        {{"settings"}, "second menu flush"}, // does not cover the save before it
        {{"host"}, "host records"},
        {{"settings", "tiles"}, "second save"}, // covers both flushes and the first save
        {{"settings", "tiles", "blocks"}, "third save"}, // and this the second save
        {{}, "probe"}, // covers nothing; nothing covers it
    };
    const DiskWriter::Counts before = writer->counts();
    writer->holdForTesting();
    for (const Handed& h : handed) {
        writer->submit(h.files, job(h.name));
    }
    EXPECT_TRUE(ran.empty()) << "held: nothing ran yet";
    writer->waitIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"host records", "third save", "probe"}));
    EXPECT_TRUE(allOffTheCaller);
    const DiskWriter::Counts after = writer->counts();
    EXPECT_EQ(after.run - before.run, 3u);
    EXPECT_EQ(after.replaced - before.replaced, 4u);

    // A job that started is never dropped: a newer one runs after it.
    ran.clear();
    writer->submit({"settings"}, job("started"));
    writer->waitIdle();
    writer->submit({"settings"}, job("later"));
    writer->waitIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"started", "later"}));
}

TEST(DiskWriter, AForkedChildWritesOnAWriterOfItsOwn)
{
    DiskWriter* writer = DiskWriter::getInstance();
    int parentRan = 0;
    writer->submit({"a"}, [&] { ++parentRan; }); // the parent's thread now exists
    writer->waitIdle();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent's thread does not exist here: without a writer of its own the child would
        // wait for ever.
        int childRan = 0;
        writer->submit({"a"}, [&] { ++childRan; });
        writer->waitIdle();
        ::_exit(childRan == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(parentRan, 1);
}

} // namespace
