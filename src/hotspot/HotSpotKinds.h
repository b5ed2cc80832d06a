#pragma once
// The kinds of hot-spot a skin can put on its picture, in one table: the section that declares
// them, what a click does, the tooltip they show and the short name the log and the skin checker
// give them. The skin loader, the buttons, the main window, the browser keys and the skin checker
// all read it, so a new kind is one more row here and its action in the main window.
#include <array>
#include <string_view>

namespace hotspot {

// What a hot-spot asks for; the browser keys ask for the first five too.
enum class Command { GoBack, GoForward, Refresh, Stop, GoHome, Jump, Exit };

// The sections that declare hot-spots, as the skin package writes them.
namespace section {
inline constexpr const char* kBack = "Back Button";
inline constexpr const char* kForward = "Forward Button";
inline constexpr const char* kReload = "Reload Button";
inline constexpr const char* kStop = "Stop Button";
inline constexpr const char* kHome = "Home Button";
inline constexpr const char* kJump = "Jump Button";
inline constexpr const char* kExit = "Exit Button";
} // namespace section

struct Kind {
    const char* section; // also what the sections of its looks begin with ("Back Button Hover")
    Command command;
    const char* tooltip; // fixed ("Go back " keeps its trailing blank); a jump button shows its target
    const char* label; // "Back": the browser key log and the skin checker's drawing name it so
    const char* commandName; // the command as the log names it ("GoBack")
    // One of the five browser buttons: key "1" of its section, made in the table's order.
    bool browserButton;
};

// In the order the loader makes them, which is also the order Tab walks.
inline constexpr std::array kKinds{
    Kind{section::kBack, Command::GoBack, "Go back ", "Back", "GoBack", true},
    Kind{section::kForward, Command::GoForward, "Go forward", "Forward", "GoForward", true},
    Kind{section::kReload, Command::Refresh, "Reload page", "Reload", "Refresh", true},
    Kind{section::kStop, Command::Stop, "Stop it", "Stop", "Stop", true},
    Kind{section::kHome, Command::GoHome, "Home page", "Home", "GoHome", true},
    Kind{section::kJump, Command::Jump, "Jump to your URL", "Jump", "Jump", false},
    Kind{section::kExit, Command::Exit, "exit", "Exit", "Exit", false},
};

// The kind declared by a section written exactly so, or nullptr.
const Kind* kindOfSection(std::string_view section);
const Kind& kindOf(Command command);

} // namespace hotspot
