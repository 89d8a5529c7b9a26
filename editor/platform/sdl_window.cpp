// The window back end: the visible page in a resizable SDL window, scaled by
// whole factors with nearest-neighbour sampling and letterboxed, the palette
// applied when the page is presented. This is the only file that sees SDL.
//
// Pointer: positions are reported in screen pixels of the 640 x 480 page. The
// driver's pointer is a real cursor built from the masks of mouse function 9
// (scaled with the window) and shown only while the driver shows it. Button
// changes are kept in order, one per mouse read, so a short click is never
// lost between two reads; a change away from the place last read comes after
// a reading at its own place with the buttons as they were.
//
// Keys: characters come from text input, so keyboard layouts work, and get a
// PC scan code; keys without a character get their BIOS scan codes. F11
// switches full screen on and off (the page letterboxed at a whole factor).
//
// Size: the window opens at the largest whole factor of the page that fits
// the desktop's usable area; on a high-DPI desktop the page is scaled to the
// drawable's real pixels, still by whole factors.
//
// Desktop events: wheel notches (with Shift or Ctrl) and dropped files are
// handed to the editor as DesktopEvents.
//
// Pacing: the page is presented at input reads when it changed, at most about
// 60 times a second. A read sleeps until the next event (or until a held-back
// picture is due, at most a quarter of a second) only when the editor is
// plainly waiting: a read that waits for a key, or a
// mouse read that comes straight after the last mouse read, with nothing
// drawn, no change to the sheet and no input since (a key wait sleeps
// whatever was drawn before it); it wakes by the time the
// editor asks for a read (input_wanted_by). Commands that poll between units
// of work never sleep.
//
// The window's going away (the X server ending or its connection breaking,
// the window destroyed under the editor, SDL's quit) sets display_lost: the
// next read ends the program, or, when the connection broke, the Xlib
// handler calls display_lost_hook and ends it there, since Xlib goes no
// further.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

constexpr Uint32 PRESENT_INTERVAL_MS = 16;    // about 60 pictures a second
constexpr int LONGEST_WAIT_MS = 250;          // one sleep of an idle read, at most
constexpr double QUICK_READ_SECONDS = 50e-6;  // a mouse read this soon after the last is a wait
constexpr double PUMP_INTERVAL_SECONDS = 1e-3;
constexpr int MAX_CURSOR_SCALE = 4;
constexpr std::size_t BUTTON_CHANGES_KEPT = 64;

struct PointerState {
    short x, y, buttons;
};

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
SDL_Cursor* cursor = nullptr;
// What `cursor` was built from.
int cursor_scale = 0;
std::uint16_t cursor_shape[32] = {};
short cursor_hot_x = 0, cursor_hot_y = 0;

// Where the page lies in the window's drawable area.
int scale = 1;
SDL_Rect picture = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
double mouse_to_pixels_x = 1.0, mouse_to_pixels_y = 1.0;

std::uint64_t presented_changes = ~0ULL;
bool present_needed = true;
Uint32 last_present = 0;
// The state at the end of the last mouse read, against which the next one is
// judged (a key test usually comes just before it).
std::uint64_t changes_at_last_mouse_read = 0;
std::uint64_t work_at_last_mouse_read = 0;
Uint64 last_mouse_read_end = 0;
Uint64 last_pump = 0;

std::deque<PointerState> button_changes;  // in order, not yet read
PointerState latest = {SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 0};
PointerState last_read = latest;  // what the editor's last mouse read got

void keep_button_change(const PointerState& state) {
    if (button_changes.size() >= BUTTON_CHANGES_KEPT) {
        button_changes.pop_front();  // the editor has not read the mouse for long
    }
    button_changes.push_back(state);
}

void layout() {
    int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    int window_width = width, window_height = height;
    SDL_GetWindowSize(window, &window_width, &window_height);
    mouse_to_pixels_x = window_width > 0 ? static_cast<double>(width) / window_width : 1.0;
    mouse_to_pixels_y = window_height > 0 ? static_cast<double>(height) / window_height : 1.0;
    scale = std::max(1, std::min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT));
    picture = {(width - SCREEN_WIDTH * scale) / 2, (height - SCREEN_HEIGHT * scale) / 2,
               SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale};
    present_needed = true;
}

short screen_x(int window_x) {
    int x = static_cast<int>(window_x * mouse_to_pixels_x) - picture.x;
    return static_cast<short>(std::clamp(x >= 0 ? x / scale : -1, 0, SCREEN_WIDTH - 1));
}

short screen_y(int window_y) {
    int y = static_cast<int>(window_y * mouse_to_pixels_y) - picture.y;
    return static_cast<short>(std::clamp(y >= 0 ? y / scale : -1, 0, SCREEN_HEIGHT - 1));
}

void present() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        Uint32 colours[16];
        const std::int32_t* palette = display_palette();
        for (int i = 0; i < 16; ++i) {
            colours[i] = 0xFF000000u | palette_component_8bit(palette[i] & 0x3F) << 16 |
                         palette_component_8bit(palette[i] >> 8 & 0x3F) << 8 |
                         palette_component_8bit(palette[i] >> 16 & 0x3F);
        }
        const std::uint8_t* page = display_page(display_visual_page());
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            const std::uint8_t* in = page + y * SCREEN_WIDTH;
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                row[x] = colours[in[x] & 15];
            }
        }
        SDL_UnlockTexture(texture);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &picture);
    SDL_RenderPresent(renderer);
    presented_changes = display_changes();
    present_needed = false;
    last_present = SDL_GetTicks();
}

bool present_wanted() {
    return present_needed || presented_changes != display_changes();
}

void present_if_due() {
    if (present_wanted() && SDL_GetTicks() - last_present >= PRESENT_INTERVAL_MS) {
        present();
    }
}

// The driver's pointer as a cursor: mask words 0-15 are the screen mask
// (AND), 16-31 the pointer mask (XOR). AND 0 / XOR 0 is black, 0 / 1 white,
// 1 / 0 transparent and 1 / 1 inverted.
void update_cursor() {
    if (!pointer_shape_set) {
        SDL_SetCursor(SDL_GetDefaultCursor());
    } else {
        int factor = std::min(scale, MAX_CURSOR_SCALE);
        bool same_shape = std::memcmp(cursor_shape, pointer_shape, sizeof cursor_shape) == 0 &&
                          cursor_hot_x == pointer_hot_x && cursor_hot_y == pointer_hot_y;
        if (cursor == nullptr || cursor_scale != factor || !same_shape) {
            int size = 16 * factor;
            std::vector<Uint8> data(size * size / 8), mask(size * size / 8);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    unsigned bit = 0x8000u >> (x / factor);
                    bool screen = pointer_shape[y / factor] & bit;
                    bool pointer = pointer_shape[16 + y / factor] & bit;
                    int index = (y * size + x) / 8;
                    Uint8 place = static_cast<Uint8>(0x80 >> (x % 8));
                    if (screen == pointer) {
                        data[index] |= place;
                    }
                    if (!screen) {
                        mask[index] |= place;
                    }
                }
            }
            SDL_Cursor* made = SDL_CreateCursor(data.data(), mask.data(), size, size,
                                                pointer_hot_x * factor, pointer_hot_y * factor);
            if (made != nullptr) {
                SDL_SetCursor(made);
                if (cursor != nullptr) {
                    SDL_FreeCursor(cursor);
                }
                cursor = made;
                cursor_scale = factor;
                std::memcpy(cursor_shape, pointer_shape, sizeof cursor_shape);
                cursor_hot_x = pointer_hot_x;
                cursor_hot_y = pointer_hot_y;
            }
        } else {
            SDL_SetCursor(cursor);
        }
    }
    SDL_ShowCursor(pointer_shown() ? SDL_ENABLE : SDL_DISABLE);
}

// Keys without a character: the BIOS code (scan code, character).
std::uint16_t special_key(const SDL_Keysym& key) {
    bool numbers = (key.mod & KMOD_NUM) != 0;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 0x1C0D;
        case SDLK_ESCAPE:
            return 0x011B;
        case SDLK_BACKSPACE:
            return 0x0E08;
        case SDLK_TAB:
            return (key.mod & KMOD_SHIFT) ? 0x0F00 : 0x0F09;
        case SDLK_HOME:
            return 0x4700;
        case SDLK_UP:
            return 0x4800;
        case SDLK_PAGEUP:
            return 0x4900;
        case SDLK_LEFT:
            return 0x4B00;
        case SDLK_RIGHT:
            return 0x4D00;
        case SDLK_END:
            return 0x4F00;
        case SDLK_DOWN:
            return 0x5000;
        case SDLK_PAGEDOWN:
            return 0x5100;
        case SDLK_INSERT:
            return 0x5200;
        case SDLK_DELETE:
            return 0x5300;
        default:
            break;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
        return static_cast<std::uint16_t>((0x3B + key.sym - SDLK_F1) << 8);
    }
    if (!numbers) {  // the keypad's own pointer keys
        switch (key.sym) {
            case SDLK_KP_7:
                return 0x4700;
            case SDLK_KP_8:
                return 0x4800;
            case SDLK_KP_9:
                return 0x4900;
            case SDLK_KP_4:
                return 0x4B00;
            case SDLK_KP_6:
                return 0x4D00;
            case SDLK_KP_1:
                return 0x4F00;
            case SDLK_KP_2:
                return 0x5000;
            case SDLK_KP_3:
                return 0x5100;
            case SDLK_KP_0:
                return 0x5200;
            case SDLK_KP_PERIOD:
                return 0x5300;
            default:
                break;
        }
    }
    // Control and a letter, which gives no text: the control character.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        if (key.sym == SDLK_z && (key.mod & KMOD_SHIFT)) {
            return 0x1519;  // Ctrl+Shift+Z redoes, as Ctrl+Y does
        }
        std::uint16_t letter = key_code_for_character(static_cast<unsigned char>(key.sym));
        return static_cast<std::uint16_t>((letter & 0xFF00) | (key.sym - SDLK_a + 1));
    }
    return 0;
}

// Full screen on the desktop's own mode, or back to the window it was.
void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    layout();
    update_cursor();
}

// The window on its X display, watched for the display and the window going away.
::Window x_window = 0;
XErrorHandler sdl_error_handler = nullptr;

// An error naming the window, on any of the connections to its display (it
// was destroyed under the editor), ends the editor at its next input read,
// and after that every error is expected. Others go to the handler they went
// to before, which ends the program as Xlib does: the work is kept first.
int on_x_error(::Display* display, XErrorEvent* error) {
    if (display_lost || (x_window != 0 && error->resourceid == x_window)) {
        display_lost = true;
        return 0;
    }
    if (display_lost_hook != nullptr) {
        display_lost_hook();
    }
    return sdl_error_handler != nullptr ? sdl_error_handler(display, error) : 0;
}

// The connection to the X server broke (it ended, or the session did): the
// program cannot go on past this call, so the work is kept here.
int on_x_io_error(::Display*) {
    display_lost = true;
    if (display_lost_hook != nullptr) {
        display_lost_hook();
    }
    std::fputs("morva: the connection to the display broke\n", stderr);
    std::fflush(nullptr);
    std::_Exit(1);
}

void watch_x_display() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    x_window = info.info.x11.window;
    sdl_error_handler = XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // to hear of the window destroyed
}

void close_requested() {
    if (close_pending) {
        end_requested = true;
    }
    close_pending = true;
}

// Handles one event; true when it is input.
bool handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // The desktop asks every program to end, or SDL lost its display.
            display_lost = true;
            return true;
        case SDL_SYSWMEVENT:
            if (event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                event.syswm.msg->msg.x11.event.type == DestroyNotify &&
                event.syswm.msg->msg.x11.event.xdestroywindow.window == x_window) {
                display_lost = true;
            }
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                close_requested();
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                layout();
                update_cursor();
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                present_needed = true;
            }
            return false;
        case SDL_MOUSEMOTION:
            latest.x = screen_x(event.motion.x);
            latest.y = screen_y(event.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            short bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                        : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                                  : 0;
            if (bit == 0) {
                return false;
            }
            latest.x = screen_x(event.button.x);
            latest.y = screen_y(event.button.y);
            // A press or release away from where the editor last saw the
            // pointer: first a reading there with the buttons as they were,
            // so that the editor sees the pointer arrive (the menu highlight
            // follows it) before the button changes, as a real mouse is read.
            const PointerState& before = button_changes.empty() ? last_read : button_changes.back();
            if (before.x != latest.x || before.y != latest.y) {
                keep_button_change(latest);
            }
            latest.buttons = static_cast<short>(
                event.type == SDL_MOUSEBUTTONDOWN ? latest.buttons | bit : latest.buttons & ~bit);
            keep_button_change(latest);
            return true;
        }
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11) {
                if (event.key.repeat == 0) {
                    toggle_full_screen();
                }
                return true;
            }
            if (std::uint16_t code = special_key(event.key.keysym); code != 0) {
                deliver_key(code);
                return true;
            }
            return false;
        case SDL_MOUSEWHEEL: {
            const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            DesktopEvent notch;
            notch.across = event.wheel.x * flip;
            notch.up = event.wheel.y * flip;
            const SDL_Keymod held = SDL_GetModState();
            notch.shift = (held & KMOD_SHIFT) != 0;
            notch.control = (held & KMOD_CTRL) != 0;
            if (notch.across == 0 && notch.up == 0) {
                return false;
            }
            deliver_desktop_event(std::move(notch));
            return true;
        }
        case SDL_DROPFILE: {
            DesktopEvent drop;
            drop.kind = DesktopEvent::Kind::drop;
            if (event.drop.file != nullptr) {
                drop.path = event.drop.file;
                SDL_free(event.drop.file);
            }
            if (drop.path.empty()) {
                return false;
            }
            deliver_desktop_event(std::move(drop));
            return true;
        }
        case SDL_TEXTINPUT:
            for (const char* c = event.text.text; *c != '\0'; ++c) {
                auto byte = static_cast<unsigned char>(*c);
                if (byte >= 32 && byte < 127) {  // the editor's font has no others
                    deliver_key(key_code_for_character(byte));
                }
            }
            return true;
        default:
            return false;
    }
}

bool pump() {
    bool input = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        input |= handle(event);
    }
    last_pump = SDL_GetPerformanceCounter();
    return input;
}

double seconds_since(Uint64 then) {
    return static_cast<double>(SDL_GetPerformanceCounter() - then) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void window_read(InputRead kind) {
    double since_last_mouse_read = seconds_since(last_mouse_read_end);
    // Asking the X server for events costs more than a read: at most once a
    // millisecond, unless the editor waits for a key.
    bool input = false;
    if (kind == InputRead::key_wait || seconds_since(last_pump) >= PUMP_INTERVAL_SECONDS) {
        input = pump();
    }
    // What was drawn counts against a mouse read only: a read that waits for
    // a key (a text prompt) waits whatever was drawn before it, since nothing
    // goes on until the key comes.
    bool drawn = kind != InputRead::key_wait && (display_changes() != changes_at_last_mouse_read ||
                                                 editor_work_done != work_at_last_mouse_read);
    bool waiting = kind == InputRead::key_wait ||
                   (kind == InputRead::mouse && since_last_mouse_read < QUICK_READ_SECONDS);
    present_if_due();
    if (waiting && !input && !drawn && !end_requested) {
        // Nothing to do until the next event, unless a picture is held back
        // by the 60-a-second limit: then only until it is due. The wait
        // still ends now and then, so that an event the window system
        // delivers without waking the wait is never held for long.
        int timeout = LONGEST_WAIT_MS;
        if (input_wanted_by != std::chrono::steady_clock::time_point::max()) {
            const auto wanted = std::chrono::duration_cast<std::chrono::milliseconds>(
                input_wanted_by - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::clamp<long long>(wanted.count(), 1, timeout));
        }
        if (present_wanted()) {
            int due = static_cast<int>(last_present + PRESENT_INTERVAL_MS - SDL_GetTicks());
            timeout = std::min(timeout, std::clamp(due, 1, static_cast<int>(PRESENT_INTERVAL_MS)));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout)) {
            handle(event);
            pump();
        } else {
            last_pump = SDL_GetPerformanceCounter();
        }
        present_if_due();
    }
    if (end_requested || display_lost) {
        throw EndProgram{};
    }
    if (kind == InputRead::mouse) {
        PointerState state = latest;
        if (!button_changes.empty()) {
            state = button_changes.front();
            button_changes.pop_front();
        }
        pointer_x = state.x;
        pointer_y = state.y;
        pointer_buttons = state.buttons;
        last_read = state;
        changes_at_last_mouse_read = display_changes();
        work_at_last_mouse_read = editor_work_done;
        last_mouse_read_end = SDL_GetPerformanceCounter();
    }
}

// Mouse function 4: the system pointer follows when the window has the keyboard.
void window_pointer_moved() {
    latest.x = last_read.x = pointer_x;
    latest.y = last_read.y = pointer_y;
    if (SDL_GetKeyboardFocus() == window) {
        int x = static_cast<int>((picture.x + pointer_x * scale + scale / 2) / mouse_to_pixels_x);
        int y = static_cast<int>((picture.y + pointer_y * scale + scale / 2) / mouse_to_pixels_y);
        SDL_WarpMouseInWindow(window, x, y);
    }
}

void window_set_title(const std::string& text) {
    SDL_SetWindowTitle(window, text.c_str());
}

void window_stop() {
    if (display_lost) {
        // Nothing of the window is left to take down, and asking its
        // display to would only meet errors: the program ends.
        return;
    }
    if (cursor != nullptr) {
        SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    button_changes.clear();
    SDL_Quit();
    x_window = 0;
    XSetIOErrorHandler(nullptr);
}

const BackEnd WINDOW_BACK_END = {window_read, window_pointer_moved, update_cursor, window_set_title,
                                 window_stop};

// The largest whole factor of the page that fits the desktop's usable area
// with a frame of the given size around it (in the desktop's units, which a
// high-DPI desktop makes larger than pixels).
int fitting_scale(int frame_width, int frame_height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return 1;
    }
    return std::max(1, std::min((usable.w - frame_width) / SCREEN_WIDTH,
                                (usable.h - frame_height) / SCREEN_HEIGHT));
}

// Once the window is shown with its frame: a smaller factor when the frame
// does not fit beside the page, in the middle of the desktop again.
void fit_frame() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const int factor = fitting_scale(left + right, top + bottom);
    if (factor < width / SCREEN_WIDTH) {
        SDL_SetWindowSize(window, SCREEN_WIDTH * factor, SCREEN_HEIGHT * factor);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

}  // namespace

bool window_back_end_start(std::string& reason) {
    // Signals keep their usual meaning; closing the window is the only quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Without a display SDL falls back to drivers that show nothing (or to the
    // console); those are used only when asked for by name (SDL_VIDEODRIVER).
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    const char* no_display =
        "cannot open a window: no display to show it on (DISPLAY and WAYLAND_DISPLAY are not set)";
    auto unset = [](const char* variable) {
        const char* value = SDL_getenv(variable);
        return value == nullptr || *value == '\0';
    };
    if (wanted == nullptr && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        reason = no_display;
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        reason = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (wanted == nullptr || SDL_strcasecmp(wanted, driver) != 0)) {
        SDL_Quit();
        reason = unset("DISPLAY") ? std::string(no_display)
                                  : std::string("cannot open a window: the display ") +
                                        SDL_getenv("DISPLAY") + " does not answer";
        return false;
    }
    const int factor = fitting_scale(0, 0);
    window = SDL_CreateWindow("morva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              SCREEN_WIDTH * factor, SCREEN_HEIGHT * factor,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window != nullptr) {
        fit_frame();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer != nullptr) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    if (texture == nullptr) {
        reason = std::string("cannot open a window: ") + SDL_GetError();
        window_stop();
        return false;
    }
    SDL_SetWindowMinimumSize(window, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_StartTextInput();
    display_lost = false;
    watch_x_display();
    layout();
    latest = last_read = {pointer_x, pointer_y, 0};
    button_changes.clear();
    presented_changes = ~0ULL;
    last_present = SDL_GetTicks() - PRESENT_INTERVAL_MS;
    changes_at_last_mouse_read = display_changes();
    work_at_last_mouse_read = editor_work_done;
    last_mouse_read_end = SDL_GetPerformanceCounter();
    back_end = &WINDOW_BACK_END;
    update_cursor();
    present();
    return true;
}
