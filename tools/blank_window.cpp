// A blank SDL window's first present, the yardstick for the game's start: it opens a window of
// the game's size with the renderer the game asks for, clears it, presents it once and prints the
// time since GRIM_LAUNCH_NS (a steady-clock stamp in nanoseconds that the launcher sets just before
// starting it; without it, since its own start), then waits for the window to close or SIGTERM.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int, char**) {
    const auto now_ns = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    long long start = now_ns();
    if (const char* launch = std::getenv("GRIM_LAUNCH_NS"); launch != nullptr) start = std::atoll(launch);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("blank", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w != nullptr ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (r == nullptr && w != nullptr) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (r == nullptr) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::printf("first frame drawn %.1f ms after the launch\n", static_cast<double>(now_ns() - start) / 1e6);
    std::fflush(stdout);
    for (SDL_Event ev; SDL_WaitEvent(&ev) != 0;)
        if (ev.type == SDL_QUIT) break;
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
