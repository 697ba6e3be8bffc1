#pragma once
// The game keeps its shared state in statics of its classes. Each class lists them once,
// with their defaults, in an X-macro; the list declares them and resets them:
//
//   #define GAME_MANAGER_STATICS(X) X(int, player_lv, 0) X(std::string, game_state, "main")
//   class game_manager_script : public component {
//   public:
//       GAME_MANAGER_STATICS(GRIM_DECLARE_STATIC)
//       static void reset_statics() { GAME_MANAGER_STATICS(GRIM_RESET_STATIC) }
//   };
//
// A default with commas goes in brackets: X(color, color_red, (color{1, 0, 0, 1})).
#define GRIM_DECLARE_STATIC(type, name, init) static inline type name = init;
#define GRIM_RESET_STATIC(type, name, init) name = init;
