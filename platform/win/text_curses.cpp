// The text backend through ncursesw (see text.h): the grid of text_screen.h sent to the
// terminal (curses sends only the cells that changed), the keys read and handed to the menu,
// boxes and the document page, timers by the clock, and WinExec's DOS programs run here or in a
// tmux window.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend.h"
#include "rtftext.h"
#include "text.h"
#include "text_menu.h"
#include "text_screen.h"
#include "winexec.h"

extern char** environ;

namespace win {
namespace {

using Clock = std::chrono::steady_clock;
using text::Grid;
using text::Key;

volatile sig_atomic_t interrupted = 0;  // SIGINT, SIGTERM or SIGHUP came

void on_signal(int) { interrupted = 1; }

// The curses colour of a text colour (curses orders red before blue).
short curses_colour(int c) {
  static const short base[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return static_cast<short>(base[c & 7] + (c & 8));
}

struct TextTimer {
  Window* w;
  UINT id;
  UINT ms;
  Clock::time_point next;
};

class Text : public Backend {
 public:
  explicit Text(SCREEN* s) : screen_(s) {
    raw();  // Ctrl-C arrives as a key, the shell's to handle
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    if (!std::getenv("ESCDELAY")) set_escdelay(25);
    if (has_colors()) {
      start_color();
      colours16_ = COLORS >= 16;
    }
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  }
  ~Text() override {
    endwin();
    delscreen(screen_);
  }

  int screen_width() override { return text::kScreenW; }
  int screen_height() override { return text::kScreenH; }

  // The window is the whole screen, which the terminal shows; its client area the rows below
  // the caption and the bar.
  void create(Window& w) override {
    w.x = w.y = 0;
    w.w = text::kScreenW;
    w.h = text::kScreenH;
    w.client.resize(w.w, w.h - (text::client_top(w) - 1) * text::kCellH, 0xFFFFFF);
  }
  void show(Window& w, int n) override {
    std::erase(shown_, &w);
    if (n != SW_HIDE) shown_.push_back(&w);
    compose();
  }
  void destroy(Window& w) override {
    std::erase(shown_, &w);
    std::erase_if(timers_, [&](const TextTimer& t) { return t.w == &w; });
    compose();
  }
  void blit(Window& w, int x, int y, int cx, int cy, const Dc& src, int sx, int sy,
            DWORD) override {
    copy_block(w.client, x, y, cx, cy, *pixels_of(src), sx, sy);
  }
  void present(Window&, const RECT&) override { compose(); }
  bool set_timer(Window& w, UINT id, UINT ms) override {
    kill_timer(w, id);
    timers_.push_back(TextTimer{&w, id, ms, Clock::now() + std::chrono::milliseconds(ms)});
    return true;
  }
  void kill_timer(Window& w, UINT id) override {
    std::erase_if(timers_, [&](const TextTimer& t) { return t.w == &w && t.id == id; });
  }

  void wait() override {
    for (;;) {
      if (interrupted) {
        interrupted = 0;
        close_top();
        return;
      }
      Key k;
      if (!next_event(k)) return;  // a tick came due, or the terminal's size changed
      if (k.kind == Key::interrupt) {
        close_top();
        return;
      }
      Window* w = top();
      if (w && w->menu && !too_small() && (k.kind == Key::alt || k.kind == Key::f10)) {
        menu_loop(*w, k);
        return;
      }
    }
  }

  int message_box(Window*, const std::string& text, const std::string& caption, UINT type,
                  const std::function<void()>& pump) override {
    box_ = Box{true, caption, text, type};
    compose();
    for (;;) {
      Key k;
      if (!next_event(k)) {
        if (interrupted) break;  // the shell ends as soon as the box is gone
        pump();
        continue;
      }
      if (k.kind == Key::enter || k.kind == Key::esc ||
          (k.kind == Key::letter && (k.c == 'O' || k.c == ' ')))
        break;
      if (k.kind == Key::interrupt) {
        close_top();
        break;
      }
    }
    // The part of the window the box covered is painted again, as it is uncovered.
    text::Box f = text::message_frame(COLS, LINES, box_.caption, box_.text, box_.type);
    box_ = Box{};
    uncover(f);
    compose();
    return IDOK;
  }

  void beep(UINT) override { ::beep(); }
  TerminalPlace terminal_place() override { return {}; }

  UINT start(const std::string& cmdline, UINT, const std::vector<std::string>& argv,
             UINT error) override {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    Env env = environment();
    Request r = parse_winexec(cmdline, env, cwd);
    if ((r.kind == Request::dos || r.kind == Request::prompt) && !r.error) {
      std::vector<std::string> run = r.argv;
      if (run.empty()) {  // the prompt alone: the user's shell
        auto sh = env.find("SHELL");
        run = {sh != env.end() && !sh->second.empty() ? sh->second : "/bin/sh"};
      }
      std::string tmux = env.count("TMUX") ? tmux_path(env) : "";
      if (!tmux.empty()) return spawn_detached(in_tmux_window(tmux, env, cwd, r.argv));
      return run_here(run);
    }
    if (r.kind == Request::write && !r.error && !env.count("TALLIX_WRITE")) {
      show_document(r.document);
      return 33;
    }
    if (error) return error;
    return spawn_detached(argv);
  }

 private:
  struct Box {
    bool up = false;
    std::string caption, text;
    UINT type = 0;
  };

  Window* top() const { return shown_.empty() ? nullptr : shown_.back(); }

  // The cells of `f` uncovered: the part of each window under them is invalidated and erased, and
  // painted again by its window procedure, as on Windows (the window keeps no picture of what
  // was covered).
  void uncover(const text::Box& f) {
    for (Window* w : shown_) {
      int top = text::client_top(*w);
      RECT r{(f.col - 1) * text::kCellW, (f.row - top) * text::kCellH,
             (f.col - 1 + f.width) * text::kCellW, (f.row - top + f.height) * text::kCellH};
      InvalidateRect(w, &r, TRUE);
    }
  }

  void close_top() {
    if (Window* w = top()) PostMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  bool too_small() const { return COLS < text::kMinCols || LINES < text::kMinRows; }

  // Waits for a key or the next tick. False when a tick came due (handed to the system), the
  // size changed or a signal came; true with the key otherwise.
  bool next_event(Key& k) {
    for (;;) {
      if (interrupted) return false;
      if (fire_timers()) return false;
      // First the keys that curses holds already (read with others before), then the terminal.
      wint_t ch;
      nodelay(stdscr, TRUE);
      int got = wget_wch(stdscr, &ch);
      nodelay(stdscr, FALSE);
      if (got != ERR) {
        // A resize shows as a key of curses after the signal that interrupted the wait.
        if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
          resized_terminal();
          return false;
        }
        k = decode(got, ch);
        if (k.kind != Key::none) return true;
        continue;
      }
      int ms = -1;
      if (!timers_.empty()) {
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](const TextTimer& a, const TextTimer& b) {
                                       return a.next < b.next;
                                     })
                        ->next;
        ms = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() +
                   1));
      }
      pollfd p{0, POLLIN, 0};
      if (::poll(&p, 1, ms) < 0 && errno != EINTR) return false;
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) interrupted = 1;  // the terminal is gone
    }
  }

  // Marks the timers that are due; the next tick of each is one period on (ticks not taken
  // merge into one).
  bool fire_timers() {
    auto now = Clock::now();
    bool any = false;
    for (TextTimer& t : timers_)
      if (t.next <= now) {
        while (t.next <= now) t.next += std::chrono::milliseconds(t.ms);
        timer_due(*t.w, t.id);
        any = true;
      }
    return any;
  }

  Key decode(int got, wint_t ch) {
    if (got == KEY_CODE_YES) {
      switch (ch) {
        case KEY_LEFT: return Key{Key::left};
        case KEY_RIGHT: return Key{Key::right};
        case KEY_UP: return Key{Key::up};
        case KEY_DOWN: return Key{Key::down};
        case KEY_HOME: return Key{Key::home};
        case KEY_END: return Key{Key::end};
        case KEY_PPAGE: return Key{Key::page_up};
        case KEY_NPAGE: return Key{Key::page_down};
        case KEY_ENTER: return Key{Key::enter};
        default: return ch == static_cast<wint_t>(KEY_F(10)) ? Key{Key::f10} : Key{};
      }
    }
    if (ch == 3) return Key{Key::interrupt};
    if (ch == '\r' || ch == '\n') return Key{Key::enter};
    if (ch == 27) {
      // Esc and a letter at once: the letter with Alt (the terminal's meta key sends Esc first).
      wint_t next;
      wtimeout(stdscr, 0);
      int more = wget_wch(stdscr, &next);
      wtimeout(stdscr, -1);
      if (more == OK && next < 128 && std::isalnum(static_cast<int>(next)))
        return Key{Key::alt, static_cast<char>(std::toupper(static_cast<int>(next)))};
      if (more != ERR) unget_wch(static_cast<wchar_t>(next));
      return Key{Key::esc};
    }
    if (ch >= 32 && ch < 127)
      return Key{Key::letter, static_cast<char>(std::toupper(static_cast<int>(ch)))};
    return Key{};
  }

  // Another size of terminal is the window resized: its class's CS_HREDRAW and CS_VREDRAW have
  // it painted again whole, in the cells of the new size.
  void resized_terminal() { uncovered(); }

  // The pulled-down menu: a loop of its own until it closes; the window's ticks and paints go
  // on meanwhile, as on Windows.
  void menu_loop(Window& w, Key first) {
    menu_ = text::MenuState{};
    UINT id = text::menu_key(*w.menu, menu_, first);
    // The pop-up that stood last: where it stood is uncovered when it closes or another opens.
    int was = -1;
    auto moved = [&] {
      if (was >= 0 && (!menu_.open() || menu_.title != was)) {
        uncover(text::popup_box(*w.menu, was, COLS));
        pump_while_modal();  // painted at once, not at the next tick
      }
      was = menu_.open() ? menu_.title : -1;
    };
    moved();
    while (menu_.active() && !id) {
      compose();
      Key k;
      if (!next_event(k)) {
        if (interrupted) break;
        pump_while_modal();
        continue;
      }
      if (k.kind == Key::interrupt) {
        interrupted = 1;
        break;
      }
      id = text::menu_key(*w.menu, menu_, k);
      moved();
    }
    menu_ = text::MenuState{};
    moved();
    compose();
    if (id) PostMessage(&w, WM_COMMAND, id, 0);
  }

  // The manual as text, a page at a time, until Esc.
  void show_document(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string name = std::filesystem::path(path).filename().string();
    doc_ = f ? document_text(ss.str(), std::max(COLS, text::kMinCols) - 2)
             : std::vector<std::string>{"The document " + name + " cannot be read."};
    doc_name_ = name;
    doc_first_ = 0;
    doc_up_ = true;
    for (;;) {
      compose();
      Key k;
      if (!next_event(k)) {
        if (interrupted) break;
        pump_while_modal();
        continue;
      }
      int page = std::max(1, LINES - 2), last = std::max(0, static_cast<int>(doc_.size()) - page);
      if (k.kind == Key::esc || k.kind == Key::enter || (k.kind == Key::letter && k.c == 'Q'))
        break;
      if (k.kind == Key::interrupt) {
        interrupted = 1;
        break;
      }
      if (k.kind == Key::down) doc_first_ += 1;
      if (k.kind == Key::up) doc_first_ -= 1;
      if (k.kind == Key::page_down || (k.kind == Key::letter && k.c == ' ')) doc_first_ += page;
      if (k.kind == Key::page_up) doc_first_ -= page;
      if (k.kind == Key::home) doc_first_ = 0;
      if (k.kind == Key::end) doc_first_ = last;
      doc_first_ = std::clamp(doc_first_, 0, last);
    }
    doc_up_ = false;
    uncovered();
  }

  // The shell's screen comes back whole after something took the terminal: its windows are
  // painted again, as a window that was covered.
  void uncovered() {
    for (Window* w : shown_) InvalidateRect(w, nullptr, TRUE);
    compose();
  }

  std::string tmux_path(const Env& env) {
    auto p = env.find("PATH");
    std::stringstream ss(p == env.end() ? "/usr/bin:/bin" : p->second);
    for (std::string d; std::getline(ss, d, ':');)
      if (!d.empty() && ::access((d + "/tmux").c_str(), X_OK) == 0) return d + "/tmux";
    return "";
  }

  // A new window of the tmux session the shell runs in: env starts the program in the shell's
  // folder with the package's own settings (a tmux window inherits the server's environment,
  // not the shell's); the words go to tmux as words, which it starts without a shell.
  static std::vector<std::string> in_tmux_window(const std::string& tmux, const Env& env,
                                                 const std::string& cwd,
                                                 const std::vector<std::string>& run) {
    std::vector<std::string> a{tmux, "new-window", run.empty() ? "/usr/bin/env" : run[0], "-C",
                               cwd};
    for (const auto& [k, v] : env)
      if (k.rfind("TALLIX_", 0) == 0) a.push_back(k + "=" + v);
    if (run.size() > 1) a.insert(a.end(), run.begin() + 1, run.end());
    else {
      auto sh = env.find("SHELL");
      a.push_back(sh != env.end() && !sh->second.empty() ? sh->second : "/bin/sh");
    }
    return a;
  }

  // Runs a program in this terminal: the shell's screen is put away until it ends, then shown
  // again whole. Meanwhile the shell ignores the keyboard's signals, which go to the program.
  UINT run_here(const std::vector<std::string>& run) {
    def_prog_mode();
    endwin();
    struct sigaction ign = {}, old_int = {}, old_quit = {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &old_int);
    sigaction(SIGQUIT, &ign, &old_quit);
    std::vector<char*> args;
    for (const auto& a : run) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    sigset_t none, deflt;
    sigemptyset(&none);
    sigemptyset(&deflt);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&deflt, sig);
    posix_spawnattr_setsigmask(&at, &none);
    posix_spawnattr_setsigdefault(&at, &deflt);
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &fa, &at, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&at);
    if (rc == 0)
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    reset_prog_mode();
    clearok(curscr, TRUE);
    uncovered();  // in the size the program may have left the terminal
    return rc == 0 ? 33 : rc == ENOENT ? 2 : 11;
  }

  int pair_of(std::uint8_t fg, std::uint8_t bg, attr_t& extra) {
    extra = 0;
    if (!has_colors()) {
      if (bg == text::kBlue || bg == text::kBlack) extra = A_REVERSE;
      return 0;
    }
    short f = curses_colour(fg), b = curses_colour(bg);
    if (!colours16_) {
      if (f & 8) extra = A_BOLD;
      f &= 7;
      b &= 7;
    }
    int key = f * 16 + b;
    auto it = pairs_.find(key);
    if (it != pairs_.end()) return it->second;
    int n = static_cast<int>(pairs_.size()) + 1;
    if (n >= COLOR_PAIRS) return 0;
    init_pair(static_cast<short>(n), f, b);
    pairs_[key] = n;
    return n;
  }

  // Draws everything there is to see and sends what changed.
  void compose() {
    Grid g(std::max(COLS, 1), std::max(LINES, 1));
    if (too_small()) {
      text::draw_too_small(g);
    } else if (doc_up_) {
      text::draw_document(g, doc_name_, doc_, doc_first_);
    } else if (Window* w = top()) {
      text::draw_caption(g, w->caption);
      if (w->menu) text::draw_bar(g, *w->menu, menu_.active() ? menu_.title : -1);
      text::draw_client(g, text::client_top(*w), w->client);
      if (w->menu && menu_.open()) text::draw_popup(g, *w->menu, menu_.title, menu_.item);
    } else {
      g.fill(1, 1, g.cols, g.rows, text::kLightGrey, text::kBlack);
    }
    if (box_.up && !too_small()) text::draw_message(g, box_.caption, box_.text, box_.type);
    for (int r = 1; r <= g.rows; ++r)
      for (int c = 1; c <= g.cols; ++c) {
        const text::Cell& cell = g.at(c, r);
        attr_t extra;
        int pair = pair_of(cell.fg, cell.bg, extra);
        if (cell.underline) extra |= A_UNDERLINE;
        wchar_t wc[2] = {static_cast<wchar_t>(cell.ch), 0};
        cchar_t cc;
        setcchar(&cc, wc, extra, static_cast<short>(pair), nullptr);
        mvadd_wch(r - 1, c - 1, &cc);  // the last cell of the screen scrolls nothing in curses
      }
    refresh();
  }

  SCREEN* screen_;
  bool colours16_ = false;
  std::vector<Window*> shown_;
  std::vector<TextTimer> timers_;
  std::map<int, int> pairs_;
  text::MenuState menu_;
  Box box_;
  bool doc_up_ = false;
  std::vector<std::string> doc_;
  std::string doc_name_;
  int doc_first_ = 0;
};

// A UTF-8 locale for the box and block characters, the user's own if it is one.
void utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

bool start_text(std::string& why) {
  if (!::isatty(0) || !::isatty(1)) {
    why +=
        "; and there is no terminal to show the menu in (standard input and output are not a terminal)";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    why += "; and the terminal's type is not known (TERM is not set)";
    return false;
  }
  utf8_locale();
  SCREEN* s = newterm(nullptr, stdout, stdin);
  if (!s) {
    why += std::string("; and the terminal type \"") + term + "\" is not known";
    return false;
  }
  set_term(s);
  install(std::make_unique<Text>(s));
  return true;
}

}  // namespace win
