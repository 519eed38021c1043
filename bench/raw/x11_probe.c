/* Watches a program's window under an X server (Xvfb) from the outside, for bench/window_start.py:
 *
 *   x11_probe RUN_MS [STEADY_FROM_MS] -- PROGRAM ARGS...
 *
 * Starts PROGRAM, counts the top-level windows mapped, and polls the root window (Xvfb -br: a
 * black root) until a pixel is not black: the first drawn frame on screen. After RUN_MS more it
 * asks the window to close the way a window manager does (WM_DELETE_WINDOW) and waits for the
 * process to end. Prints: first_frame_ms, windows_mapped, close_ms (request to exit), cpu_s of the
 * process (all threads), peak_rss_mib, exit code, and map_ms, when the first window was mapped
 * (until first_frame_ms it shows nothing drawn). Times are from the fork. Also steady_cpu_s over
 * steady_s: the CPU the process used from STEADY_FROM_MS (default 1000) after its first frame to
 * the close request, start-up left out, and shared_objects: how many shared libraries the process
 * has mapped at that moment (distinct files of /proc/PID/maps with ".so" in their name).
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* CPU seconds (all threads) the process has used so far; -1 if it cannot be read. */
static double processCpuSeconds(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file) {
        return -1.0;
    }
    char text[1024];
    const size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[length] = '\0';
    /* The fields after the command name, which may hold spaces, start past its ')'. */
    const char* rest = strrchr(text, ')');
    unsigned long user = 0;
    unsigned long system = 0;
    if (!rest || sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
        return -1.0;
    }
    return (double)(user + system) / (double)sysconf(_SC_CLK_TCK);
}

/* The distinct shared libraries the process maps now; -1 if its maps cannot be read. */
static int sharedObjectsMapped(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file) {
        return -1;
    }
    /* A library's mappings follow one another, but not always: keep every name seen. */
    enum { kMost = 512 };
    static char seen[kMost][256];
    int count = 0;
    char line[512];
    while (fgets(line, sizeof line, file)) {
        const char* name = strchr(line, '/');
        if (!name || !strstr(name, ".so")) {
            continue;
        }
        char trimmed[256];
        snprintf(trimmed, sizeof trimmed, "%s", name);
        trimmed[strcspn(trimmed, "\n")] = '\0';
        int known = 0;
        for (int i = 0; i < count && !known; ++i) {
            known = strcmp(seen[i], trimmed) == 0;
        }
        if (!known && count < kMost) {
            snprintf(seen[count++], sizeof seen[0], "%s", trimmed);
        }
    }
    fclose(file);
    return count;
}

static int anyPixelLit(Display* display, Window root, int width, int height)
{
    XImage* image = XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    int lit = 0;
    if (image) {
        for (int y = 0; y < height && !lit; y += 2) {
            for (int x = 0; x < width; x += 2) {
                if ((XGetPixel(image, x, y) & 0xffffff) != 0) {
                    lit = 1;
                    break;
                }
            }
        }
        XDestroyImage(image);
    }
    return lit;
}

/* The most recently mapped top-level window that is not an override-redirect one. */
static Window gLastMapped = 0;
static double gFirstMapMs = -1.0;
static double gStartMs = 0.0;

static int countMaps(Display* display)
{
    int maps = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
            ++maps;
            gLastMapped = event.xmap.window;
            if (gFirstMapMs < 0.0) {
                gFirstMapMs = nowMs() - gStartMs;
            }
        }
    }
    return maps;
}

int main(int argc, char** argv)
{
    const int separator = argc > 3 && strcmp(argv[2], "--") == 0 ? 2 : 3;
    if (argc < separator + 2 || strcmp(argv[separator], "--") != 0) {
        fprintf(stderr, "usage: %s RUN_MS [STEADY_FROM_MS] -- PROGRAM ARGS...\n", argv[0]);
        return 2;
    }
    const double runMs = atof(argv[1]);
    const double steadyFromMs = separator == 3 ? atof(argv[2]) : 1000.0;
    char** const program = argv + separator + 1;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes;
    XGetWindowAttributes(display, root, &rootAttributes);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    gStartMs = start;
    const pid_t child = fork();
    if (child == 0) {
        execvp(program[0], program);
        _exit(127);
    }
    int maps = 0;
    double firstFrame = -1.0;
    int status = 0;
    struct rusage usage;
    memset(&usage, 0, sizeof usage);
    pid_t ended = 0;
    while (firstFrame < 0.0 && nowMs() - start < 20000.0) {
        maps += countMaps(display);
        if (anyPixelLit(display, root, rootAttributes.width, rootAttributes.height)) {
            firstFrame = nowMs() - start;
        }
        ended = wait4(child, &status, WNOHANG, &usage);
        if (ended == child) {
            break;
        }
        usleep(1000);
    }
    double steadyStartMs = -1.0;
    double steadyFromCpu = -1.0;
    double steadyCpu = -1.0;
    double steadyS = 0.0;
    int sharedObjects = -1;
    while (ended != child && nowMs() - start < firstFrame + runMs) {
        maps += countMaps(display);
        if (steadyStartMs < 0.0 && nowMs() - start >= firstFrame + steadyFromMs) {
            steadyStartMs = nowMs();
            steadyFromCpu = processCpuSeconds(child);
            sharedObjects = sharedObjectsMapped(child);
        }
        ended = wait4(child, &status, WNOHANG, &usage);
        usleep(5000);
    }
    if (ended != child && steadyStartMs >= 0.0 && steadyFromCpu >= 0.0) {
        const double cpu = processCpuSeconds(child);
        if (cpu >= 0.0) {
            steadyCpu = cpu - steadyFromCpu;
            steadyS = (nowMs() - steadyStartMs) / 1000.0;
        }
    }
    double closeMs = -1.0;
    if (ended != child) {
        maps += countMaps(display);
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XEvent close;
        memset(&close, 0, sizeof close);
        close.xclient.type = ClientMessage;
        close.xclient.window = gLastMapped;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = (long)deleteWindow;
        close.xclient.data.l[1] = CurrentTime;
        const double requested = nowMs();
        XSendEvent(display, gLastMapped, False, NoEventMask, &close);
        XFlush(display);
        while ((ended = wait4(child, &status, WNOHANG, &usage)) != child) {
            if (nowMs() - requested > 10000.0) {
                kill(child, SIGKILL);
            }
            usleep(500);
        }
        closeMs = nowMs() - requested;
    }
    /* The mapped window shows nothing drawn from map_ms until first_frame_ms. */
    printf("first_frame_ms %.1f windows_mapped %d close_ms %.1f cpu_s %.3f peak_rss_mib %.1f exit %d map_ms "
           "%.1f steady_cpu_s %.3f steady_s %.3f shared_objects %d\n",
           firstFrame, maps, closeMs,
           (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 +
               (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6,
           (double)usage.ru_maxrss / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1, gFirstMapMs, steadyCpu,
           steadyS, sharedObjects);
    XCloseDisplay(display);
    return 0;
}
