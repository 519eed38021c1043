// The floor the game's frame is measured against: plain SDL and GL, none of the engine.
//
//   raw_frame QUADS ATLAS FRAMES [--read-back]
//   raw_frame QUADS ATLAS --window [--frames=N] [--frame-times=FILE] [--renderer=NAME]
//
// Opens what the game's headless run opens (SDL's offscreen driver, a hidden 16 x 16 window,
// the GLES2 renderer, an RGBA target texture of the frame's size), loads the atlas PNG, and
// draws the quads a game frame recorded (`vexel --dump-quads=FILE`, or the frame benchmarks with
// VEXEL_QUAD_DUMP_DIR set) FRAMES times: the recorded clear, then every quad in one
// SDL_RenderGeometry call on the atlas. Untextured quads sample an opaque white texel of the
// atlas; quads of other textures (labels) sample the atlas at their coordinates, so they cost the
// same pixels even though they show something else. Like the game, each frame ends with a fence
// that keeps GL one frame behind, and with --read-back the frame is read into a kept buffer by one
// glReadPixels (the first frame is always read: FRAMES = 1 is a cold start to a frame in hand).
//
// With --window it is instead the plain windowed program: a window of the frame's size on the
// default video driver, the default renderer (or the one named) with vsync, the atlas, and the
// quads drawn and presented at 60 Hz, paced as the game's run loop paces its window, until the
// window is closed or N frames were shown (bench/window_start.py watches it from outside). With
// --frame-times it writes every frame's time as the game's --frame-times does
// (bench/frame_times.py).
//
// Prints one line: frames, the wall and main-thread CPU time per frame in microseconds, and the
// time from the start of main() to the first frame read back.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Sync = struct SyncObject*;
using FenceSyncFn = Sync (*)(unsigned int, unsigned int);
using ClientWaitSyncFn = unsigned int (*)(Sync, unsigned int, uint64_t);
using DeleteSyncFn = void (*)(Sync);
using FlushFn = void (*)();
using ReadPixelsFn = void (*)(int, int, int, int, unsigned int, unsigned int, void*);

double threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Frame
{
    int width = 0;
    int height = 0;
    SDL_Color clear{0, 0, 0, 255};
    std::vector<SDL_Vertex> vertices;
    std::vector<bool> untextured; // per quad
};

bool readQuads(const char* path, Frame& frame)
{
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line) || line != "vexel-quads 1") {
        return false;
    }
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "size") {
            in >> frame.width >> frame.height;
        } else if (word == "clear") {
            int r = 0, g = 0, b = 0;
            in >> r >> g >> b;
            frame.clear = SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 255};
        } else if (word == "quad") {
            int texture = 0, blend = 0;
            in >> texture >> blend;
            frame.untextured.push_back(texture == 0);
            for (int v = 0; v < 4; ++v) {
                SDL_Vertex vertex{};
                unsigned r = 0, g = 0, b = 0, a = 0;
                in >> vertex.position.x >> vertex.position.y >> vertex.tex_coord.x >> vertex.tex_coord.y >>
                    r >> g >> b >> a;
                vertex.color = SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                                         static_cast<Uint8>(a)};
                frame.vertices.push_back(vertex);
            }
        }
    }
    return frame.width > 0 && frame.height > 0;
}

// The centre of an opaque white texel of the atlas, in texture coordinates.
SDL_FPoint whiteTexel(SDL_Surface* rgba)
{
    const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = pixels + y * rgba->pitch + x * 4;
            if (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255) {
                return SDL_FPoint{(static_cast<float>(x) + 0.5f) / static_cast<float>(rgba->w),
                                  (static_cast<float>(y) + 0.5f) / static_cast<float>(rgba->h)};
            }
        }
    }
    return SDL_FPoint{0.5f, 0.5f};
}

std::vector<int> quadIndices(size_t quads)
{
    std::vector<int> indices;
    for (int q = 0; q < static_cast<int>(quads); ++q) {
        for (const int corner : {0, 1, 2, 2, 3, 0}) {
            indices.push_back(q * 4 + corner);
        }
    }
    return indices;
}

void useWhiteTexel(Frame& frame, SDL_FPoint white)
{
    for (size_t q = 0; q < frame.untextured.size(); ++q) {
        if (frame.untextured[q]) {
            for (size_t v = q * 4; v < q * 4 + 4; ++v) {
                frame.vertices[v].tex_coord = white;
            }
        }
    }
}

// One line per frame for bench/frame_times.py, in the game's --frame-times format: present to
// present, the part of it not slept, the main thread's CPU over it. Kept in a buffer reserved up
// front and written at the end, so that recording does no I/O and no allocation in a frame.
class FrameTimes
{
public:
    explicit FrameTimes(size_t capacity) { _records.reserve(capacity); }

    void frameEnded(double now, double cpuNow)
    {
        if (_started && _records.size() < _records.capacity()) {
            const double interval = now - _lastEnd;
            _records.push_back(
                {interval * 1000.0, std::max(interval - _slept, 0.0) * 1000.0, (cpuNow - _lastCpu) * 1000.0});
        } else if (_started) {
            ++_lost;
        }
        _started = true;
        _lastEnd = now;
        _lastCpu = cpuNow;
        _slept = 0.0;
    }
    void slept(double seconds) { _slept += seconds; }

    bool writeTo(const char* path) const
    {
        FILE* file = std::fopen(path, "w");
        if (file == nullptr) {
            return false;
        }
        std::fprintf(file, "vexel-frame-times 1\nmarks\nframes %zu lost %zu\n", _records.size(), _lost);
        for (const Record& record : _records) {
            std::fprintf(file, "%.3f %.3f %.3f 0\n", record.intervalMs, record.workMs, record.cpuMs);
        }
        return std::fclose(file) == 0;
    }

private:
    struct Record
    {
        double intervalMs;
        double workMs;
        double cpuMs;
    };
    std::vector<Record> _records;
    size_t _lost = 0;
    bool _started = false;
    double _lastEnd = 0.0;
    double _lastCpu = 0.0;
    double _slept = 0.0;
};

struct WindowOptions
{
    long frames = 0; // 0 = until the window is closed
    const char* frameTimesPath = nullptr;
    const char* renderer = nullptr; // SDL's render driver; nullptr = SDL's choice
};

int runWindow(Frame& frame, const char* atlasPath, const WindowOptions& options)
{
    if (options.renderer != nullptr) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, options.renderer);
        if (std::strcmp(options.renderer, "opengles2") == 0) {
            // As the game asks for it: the context before the window, so SDL need not remake it.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frame.width,
                                          frame.height, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    SDL_Surface* loaded = renderer ? IMG_Load(atlasPath) : nullptr;
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Texture* atlas = rgba ? SDL_CreateTextureFromSurface(renderer, rgba) : nullptr;
    if (!atlas) {
        std::fprintf(stderr, "cannot set up: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::fprintf(stderr, "renderer %s\n", info.name);
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    useWhiteTexel(frame, whiteTexel(rgba));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    const std::vector<int> indices = quadIndices(frame.untextured.size());
    // Room for every frame asked for, or for an hour at 60 Hz.
    FrameTimes times(options.frames > 0 ? static_cast<size_t>(options.frames) : 216000);
    // Paced as the game's run loop paces a window whose presents do not wait for the display:
    // deadlines 1/60 s apart on one schedule, each frame drawn as soon as the one before is shown
    // and presented at its deadline; a frame past its deadline starts the schedule again.
    constexpr double kInterval = 1.0 / 60.0;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto seconds = [ticksPerSecond](Uint64 ticks) {
        return static_cast<double>(ticks) / ticksPerSecond;
    };
    long frames = 0;
    const double cpuStart = threadCpuMicroseconds();
    double deadline = seconds(SDL_GetPerformanceCounter()) + kInterval;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            running = running && event.type != SDL_QUIT;
        }
        SDL_SetRenderDrawColor(renderer, frame.clear.r, frame.clear.g, frame.clear.b, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, atlas, frame.vertices.data(), static_cast<int>(frame.vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        if (const double now = seconds(SDL_GetPerformanceCounter()); now < deadline) {
            std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                          std::chrono::duration<double>(deadline - now));
            times.slept(seconds(SDL_GetPerformanceCounter()) - now);
        }
        SDL_RenderPresent(renderer);
        deadline += kInterval;
        if (const double now = seconds(SDL_GetPerformanceCounter()); deadline <= now) {
            deadline = now + kInterval;
        }
        times.frameEnded(seconds(SDL_GetPerformanceCounter()), threadCpuMicroseconds() * 1e-6);
        ++frames;
        if (options.frames > 0 && frames >= options.frames) {
            break;
        }
    }
    std::printf("frames %ld cpu_us_per_frame %.1f\n", frames,
                (threadCpuMicroseconds() - cpuStart) / static_cast<double>(frames));
    int code = 0;
    if (options.frameTimesPath != nullptr && !times.writeTo(options.frameTimesPath)) {
        std::fprintf(stderr, "cannot write the frame times to %s\n", options.frameTimesPath);
        code = 1;
    }
    SDL_DestroyTexture(atlas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s QUADS ATLAS FRAMES [--read-back]\n", argv[0]);
        return 2;
    }
    bool readBack = false;
    for (int i = 4; i < argc; ++i) {
        readBack = readBack || std::strcmp(argv[i], "--read-back") == 0;
    }
    Frame frame;
    if (!readQuads(argv[1], frame)) {
        std::fprintf(stderr, "cannot read the quads in %s\n", argv[1]);
        return 1;
    }
    if (std::strcmp(argv[3], "--window") == 0) {
        WindowOptions options;
        for (int i = 4; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument.rfind("--frames=", 0) == 0) {
                options.frames = std::max(0L, std::atol(argv[i] + 9));
            } else if (argument.rfind("--frame-times=", 0) == 0) {
                options.frameTimesPath = argv[i] + 14;
            } else if (argument.rfind("--renderer=", 0) == 0) {
                options.renderer = argv[i] + 11;
            } else {
                std::fprintf(stderr, "unknown option %s\n", argv[i]);
                return 2;
            }
        }
        return runWindow(frame, argv[2], options);
    }
    const int frames = std::max(1, std::atoi(argv[3]));

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("raw", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    SDL_Texture* target = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                       SDL_TEXTUREACCESS_TARGET, frame.width, frame.height)
                                   : nullptr;
    SDL_Surface* loaded = target ? IMG_Load(argv[2]) : nullptr;
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Texture* atlas = rgba ? SDL_CreateTextureFromSurface(renderer, rgba) : nullptr;
    if (!atlas) {
        std::fprintf(stderr, "cannot set up: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
    useWhiteTexel(frame, whiteTexel(rgba));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    const std::vector<int> indices = quadIndices(frame.untextured.size());

    const auto fenceSync = reinterpret_cast<FenceSyncFn>(SDL_GL_GetProcAddress("glFenceSync"));
    const auto clientWaitSync = reinterpret_cast<ClientWaitSyncFn>(SDL_GL_GetProcAddress("glClientWaitSync"));
    const auto deleteSync = reinterpret_cast<DeleteSyncFn>(SDL_GL_GetProcAddress("glDeleteSync"));
    const auto flush = reinterpret_cast<FlushFn>(SDL_GL_GetProcAddress("glFlush"));
    const auto readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
    std::vector<Uint8> pixels(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);

    Sync previous = nullptr;
    double firstFrameMs = 0.0;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMicroseconds();
    for (int i = 0; i < frames; ++i) {
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, frame.clear.r, frame.clear.g, frame.clear.b, 255);
        SDL_RenderClear(renderer);
        if (!indices.empty()) {
            SDL_RenderGeometry(renderer, atlas, frame.vertices.data(),
                               static_cast<int>(frame.vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        }
        SDL_RenderFlush(renderer);
        Sync current = fenceSync(0x9117, 0);
        flush();
        if (previous) {
            while (clientWaitSync(previous, 1, 100000000) == 0x911B) {
            }
            deleteSync(previous);
        }
        previous = current;
        if (readBack || i == 0) {
            readPixels(0, 0, frame.width, frame.height, 0x1908, 0x1401, pixels.data());
        }
        if (i == 0) {
            std::fputs("first frame drawn\n", stderr);
            std::fflush(stderr);
            firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    const double wallUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wallStart).count() /
        frames;
    const double cpuUs = (threadCpuMicroseconds() - cpuStart) / frames;
    if (previous) {
        deleteSync(previous);
    }
    std::printf("frames %d quads %zu wall_us %.1f cpu_us %.1f first_frame_ms %.1f\n", frames,
                frame.untextured.size(), wallUs, cpuUs, firstFrameMs);
    SDL_DestroyTexture(atlas);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
