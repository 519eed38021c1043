// What any SDL program pays on this machine's GL to show the game's atlas in a window, stage by
// stage: the floor under the game's window figures (bench/window_start.py --floor runs it).
//
//   window_floor ATLAS WIDTH HEIGHT SECONDS
//
// Opens the window as the game does (GLES 2 context asked for before the window, SDL's GLES 2
// renderer) and prints, after each stage, the resident memory: in all, in the mappings of LLVM and
// of the DRI driver (software GL's shader compiler and rasteriser), in the heap and in anonymous
// mappings. Then, at 60 frames a second for SECONDS each, the process CPU (every thread) per
// frame of two frames: a clear alone, and a clear with the atlas stretched over the window. Set
// LP_NUM_THREADS as the game would (bench/window_start.py does).
//
// One line per stage, "stage NAME total_mib T llvm_mib L driver_mib D heap_mib H anon_mib A", then
// "frame NAME cpu_ms C", then "peak_mib P".
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

double mebibytes(long kibibytes)
{
    return static_cast<double>(kibibytes) / 1024.0;
}

void printStage(const char* name)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::string mapping;
    long total = 0;
    long llvm = 0;
    long driver = 0;
    long heap = 0;
    long anonymous = 0;
    while (std::getline(smaps, line)) {
        // A mapping's header: address range, permissions, offset, device, inode, then its name if any.
        unsigned long from = 0;
        unsigned long to = 0;
        int nameAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %*s %*s %n", &from, &to, &nameAt) == 2 && nameAt > 0) {
            mapping = line.substr(static_cast<size_t>(nameAt));
            continue;
        }
        long kib = 0;
        if (std::sscanf(line.c_str(), "Rss: %ld kB", &kib) != 1) {
            continue;
        }
        total += kib;
        if (mapping.find("libLLVM") != std::string::npos) {
            llvm += kib;
        } else if (mapping.find("/dri/") != std::string::npos) {
            driver += kib;
        } else if (mapping == "[heap]") {
            heap += kib;
        } else if (mapping.empty()) {
            anonymous += kib;
        }
    }
    std::printf("stage %-15s total_mib %.1f llvm_mib %.1f driver_mib %.1f heap_mib %.1f anon_mib %.1f\n",
                name, mebibytes(total), mebibytes(llvm), mebibytes(driver), mebibytes(heap),
                mebibytes(anonymous));
    std::fflush(stdout);
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
           (static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// Draws frames at 60 a second for `seconds` and prints the CPU per frame.
void measureFrames(const char* name, SDL_Renderer* renderer, SDL_Texture* atlas, double seconds)
{
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000.0);
    const double cpuStart = processCpuMs();
    long frames = 0;
    while (SDL_GetTicks64() < end) {
        const Uint64 frameStart = SDL_GetTicks64();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        if (atlas) {
            SDL_RenderCopy(renderer, atlas, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
        ++frames;
        const Uint64 spent = SDL_GetTicks64() - frameStart;
        if (spent < 16) {
            SDL_Delay(static_cast<Uint32>(16 - spent));
        }
    }
    std::printf("frame %-15s cpu_ms %.3f frames %ld\n", name,
                (processCpuMs() - cpuStart) / static_cast<double>(frames), frames);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ATLAS WIDTH HEIGHT SECONDS\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    printStage("start");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    printStage("video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    printStage("window");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    printStage("renderer");
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    printStage("cleared_frame");
    SDL_Surface* loaded = IMG_Load(argv[1]);
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!rgba) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    printStage("atlas_decoded");
    SDL_Texture* atlas = SDL_CreateTextureFromSurface(renderer, rgba);
    SDL_FreeSurface(rgba);
    if (!atlas) {
        std::fprintf(stderr, "cannot upload the atlas: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    printStage("atlas_uploaded");
    SDL_RenderCopy(renderer, atlas, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    printStage("textured_frame");
    measureFrames("clear", renderer, nullptr, seconds);
    measureFrames("clear_and_atlas", renderer, atlas, seconds);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_mib %.1f\n", mebibytes(usage.ru_maxrss));
    SDL_DestroyTexture(atlas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
