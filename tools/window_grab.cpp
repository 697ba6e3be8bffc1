// Saves what an X server shows (its whole first screen) as a PNG, so that the game's real window
// under Xvfb can be looked at as a player sees it: window_grab DISPLAY FILE.
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_grab DISPLAY FILE.png\n");
        return 2;
    }
    Display* d = XOpenDisplay(argv[1]);
    if (d == nullptr) {
        std::fprintf(stderr, "cannot open the display %s\n", argv[1]);
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a{};
    XGetWindowAttributes(d, root, &a);
    XImage* img = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (img == nullptr) {
        std::fprintf(stderr, "cannot read the screen\n");
        XCloseDisplay(d);
        return 1;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, a.width, a.height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; s != nullptr && y < a.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < a.width; ++x) row[x] = 0xFF000000u | (static_cast<Uint32>(XGetPixel(img, x, y)) & 0xFFFFFFu);
    }
    const int rc = s != nullptr && IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
    if (rc != 0) std::fprintf(stderr, "cannot write %s\n", argv[2]);
    SDL_FreeSurface(s);
    XDestroyImage(img);
    XCloseDisplay(d);
    return rc;
}
