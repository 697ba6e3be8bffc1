#pragma once
// The SDL headers, without SDL taking over main().
#ifndef SDL_MAIN_HANDLED
#define SDL_MAIN_HANDLED
#endif
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
