// The window's renderer chosen from what the system shows without GL, and the facts gathered.
#include "engine/backends/RendererChoice.h"
#include "engine/backends/GraphicsFacts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using engine::GraphicsFacts;
using engine::RendererRequest;
using engine::WindowRenderer;
using XDirect = GraphicsFacts::XDirectRendering;
using Node = GraphicsFacts::RenderNode;

// Builds one machine's facts by value. The defaults stand for no X answer, neither variable set
// and no NVIDIA device, so a row spells out only what differs. The arguments are positional: the
// NVIDIA row passes two empty strings just to reach the last flag.
GraphicsFacts facts(std::vector<Node> nodes, XDirect x = XDirect::NotAsked, std::string alwaysSoftware = "",
                    std::string gallium = "", bool nvidia = false)
{
    GraphicsFacts made;
    made.renderNodes = std::move(nodes);
    made.xDirectRendering = x;
    made.alwaysSoftware = std::move(alwaysSoftware);
    made.galliumDriver = std::move(gallium);
    made.nvidiaDevice = nvidia;
    return made;
}

// The last field says whether this user can open the node; the row that sets it to false expects
// "cannot be opened" as the reason.
const Node kIntel{"renderD128", "i915", true};

// Neighbouring rows tend to differ in one fact, which shows what that fact decides. With kIntel,
// NotAsked still gives Gl while NotOffered gives Software, so an X server that was never asked
// does not count as a refusal.
TEST(RendererChoice, SoftwareWhereNoGpuShowsGlWhereOneDoesAndTheRequestWins)
{
    struct Case
    {
        const char* what;
        RendererRequest request;
        GraphicsFacts facts;
        WindowRenderer renderer;
        // A fragment the reason must contain, not its whole text, so wording around it can change
        // without touching the table.
        const char* reasonHas;
    };
    const Case cases[] = {
        {"Xvfb on a machine without a GPU", RendererRequest::Auto, facts({}, XDirect::NotOffered),
         WindowRenderer::Software, "no GPU render node (none in /dev/dri); the X server offers no direct"},
        {"a desktop with a GPU on X", RendererRequest::Auto, facts({kIntel}, XDirect::Offered),
         WindowRenderer::Gl, "GPU render node renderD128 (i915)"},
        {"a desktop with a GPU on Wayland", RendererRequest::Auto, facts({kIntel}), WindowRenderer::Gl,
         "renderD128"},
        {"Xvfb on a machine with a GPU: Mesa draws it with llvmpipe", RendererRequest::Auto,
         facts({kIntel}, XDirect::NotOffered), WindowRenderer::Software,
         "the X server offers no direct rendering"},
        {"vgem has a render node but no GPU", RendererRequest::Auto,
         facts({{"renderD128", "vgem", true}}, XDirect::Offered), WindowRenderer::Software,
         "renderD128 (vgem) is no GPU"},
        {"a GPU beside vgem", RendererRequest::Auto,
         facts({{"renderD128", "vgem", true}, {"renderD129", "amdgpu", true}}, XDirect::Offered),
         WindowRenderer::Gl, "renderD129 (amdgpu)"},
        {"a GPU this user may not open", RendererRequest::Auto,
         facts({{"renderD128", "i915", false}}, XDirect::Offered), WindowRenderer::Software,
         "renderD128 (i915) cannot be opened"},
        {"a node whose driver the system hides stays on GL", RendererRequest::Auto,
         facts({{"renderD128", "", true}}, XDirect::Offered), WindowRenderer::Gl, "renderD128"},
        {"NVIDIA's driver without a render node", RendererRequest::Auto,
         facts({}, XDirect::Offered, "", "", true), WindowRenderer::Gl, "NVIDIA"},
        {"LIBGL_ALWAYS_SOFTWARE=1 over a GPU", RendererRequest::Auto, facts({kIntel}, XDirect::Offered, "1"),
         WindowRenderer::Software, "LIBGL_ALWAYS_SOFTWARE=1"},
        {"LIBGL_ALWAYS_SOFTWARE=true", RendererRequest::Auto, facts({kIntel}, XDirect::Offered, "TRUE"),
         WindowRenderer::Software, "LIBGL_ALWAYS_SOFTWARE"},
        {"LIBGL_ALWAYS_SOFTWARE=0 says no", RendererRequest::Auto, facts({kIntel}, XDirect::Offered, "0"),
         WindowRenderer::Gl, "i915"},
        {"GALLIUM_DRIVER=llvmpipe", RendererRequest::Auto, facts({kIntel}, XDirect::Offered, "", "llvmpipe"),
         WindowRenderer::Software, "GALLIUM_DRIVER=llvmpipe"},
        {"GALLIUM_DRIVER=softpipe", RendererRequest::Auto, facts({kIntel}, XDirect::Offered, "", "softpipe"),
         WindowRenderer::Software, "softpipe"},
        {"GALLIUM_DRIVER naming a GPU's driver", RendererRequest::Auto,
         facts({kIntel}, XDirect::Offered, "", "iris"), WindowRenderer::Gl, "i915"},
        {"--renderer=gl without a GPU", RendererRequest::Gl, facts({}, XDirect::NotOffered),
         WindowRenderer::Gl, "asked for"},
        {"--renderer=software with a GPU", RendererRequest::Software, facts({kIntel}, XDirect::Offered),
         WindowRenderer::Software, "asked for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No pixel count is passed here, so these rows leave window size to the default argument;
        // the next test covers size.
        const engine::RendererChoice choice = engine::chooseWindowRenderer(c.request, c.facts);
        EXPECT_EQ(choice.renderer, c.renderer);
        // find returns npos when the fragment is missing, and the full reason is then printed with
        // the failure.
        EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
    }
}

// A big window without a GPU: the software GL's threads draw a whole frame faster than SDL's one.
TEST(RendererChoice, AWindowTooBigForTheSoftwareRendererStaysOnGl)
{
    // The same facts as the table's first row, so only the window size and the request vary
    // between the calls below.
    const GraphicsFacts xvfb = facts({}, XDirect::NotOffered);
    // 768 x 1152 is 884736 pixels, a quarter of the tablet size below. The limit lies somewhere
    // between the two, and this test does not pin it down.
    EXPECT_EQ(engine::chooseWindowRenderer(RendererRequest::Auto, xvfb, 768L * 1152).renderer,
              WindowRenderer::Software);
    const engine::RendererChoice tablet =
        engine::chooseWindowRenderer(RendererRequest::Auto, xvfb, 1536L * 2304);
    EXPECT_EQ(tablet.renderer, WindowRenderer::Gl);
    // The reason has to give both halves of the decision: no GPU was found, yet 1536 x 2304 =
    // 3538944 pixels kept the window on GL.
    EXPECT_NE(tablet.reason.find("no GPU render node"), std::string::npos) << tablet.reason;
    EXPECT_NE(tablet.reason.find("3538944 pixels"), std::string::npos) << tablet.reason;
    // An explicit request for software wins over the size rule as well.
    EXPECT_EQ(engine::chooseWindowRenderer(RendererRequest::Software, xvfb, 1536L * 2304).renderer,
              WindowRenderer::Software)
        << "asked for";
}

TEST(RendererChoice, RequestsParseByTheirNamesOnly)
{
    // Starts as Gl and parses "gl" last, so each successful call has to change the value; parsing
    // "gl" first would pass even if nothing were written.
    RendererRequest request = RendererRequest::Gl;
    ASSERT_TRUE(engine::parseRendererRequest("software", request));
    EXPECT_EQ(request, RendererRequest::Software);
    ASSERT_TRUE(engine::parseRendererRequest("auto", request));
    EXPECT_EQ(request, RendererRequest::Auto);
    ASSERT_TRUE(engine::parseRendererRequest("gl", request));
    EXPECT_EQ(request, RendererRequest::Gl);
    // Matching is case-sensitive and takes the whole name: "GL" fails, and so do the longer
    // "opengl" and the shortened "soft".
    for (const char* refused : {"", "GL", "opengl", "soft"}) {
        EXPECT_FALSE(engine::parseRendererRequest(refused, request)) << refused;
        EXPECT_EQ(request, RendererRequest::Gl) << "a refused name leaves the request as it was";
    }
}

// Sets an environment variable for the test's length, and puts it back.
class ScopedVariable
{
public:
    // A null value removes the variable for the scope instead of setting it.
    ScopedVariable(const char* name, const char* value) : _name(name)
    {
        // The old value is copied before the change because setenv or unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            _saved = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { _saved ? setenv(_name, _saved->c_str(), 1) : unsetenv(_name); }
    // A copy would restore the variable a second time, possibly undoing a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // below do.
    const char* _name;
    // Empty means the variable was not set at all, which the destructor restores by unsetting it;
    // a variable set to an empty string is saved as such.
    std::optional<std::string> _saved;
};

TEST(GraphicsFacts, TheEnvironmentIsReadAndOnlyRenderNodesAreListed)
{
    // The three guards must be in place before gather() reads the environment, and they stay alive
    // until the test ends.
    const ScopedVariable software("LIBGL_ALWAYS_SOFTWARE", "1");
    const ScopedVariable gallium("GALLIUM_DRIVER", "softpipe");
    // With DISPLAY removed, the X answer is expected to be NotAsked whatever desktop the test runs
    // on.
    const ScopedVariable display("DISPLAY", nullptr);
    const GraphicsFacts gathered = GraphicsFacts::gather();
    EXPECT_EQ(gathered.alwaysSoftware, "1");
    EXPECT_EQ(gathered.galliumDriver, "softpipe");
    EXPECT_EQ(gathered.xDirectRendering, GraphicsFacts::XDirectRendering::NotAsked);
    // The nodes are those of the machine running the test, so the list may be empty and the loop
    // then checks nothing.
    for (const GraphicsFacts::RenderNode& node : gathered.renderNodes) {
        // rfind with position 0 can match only at the start, making this a prefix test:
        // "renderD128" gives 0, while "card0" would give npos.
        EXPECT_EQ(node.name.rfind("renderD", 0), 0u) << node.name;
    }
}

} // namespace
