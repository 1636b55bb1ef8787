// The headless backend (see headless.h).
#include "win_headless.h"

#include <deque>
#include <memory>

#include "backend.h"

namespace win::headless {
namespace {

// One record serves the whole process, and start() replaces it. The handles in created and paints
// are not removed when a window is destroyed, so check one with IsWindow before following it. Only
// running shrinks, as timers stop.
struct Record {
  Options opt;
  std::deque<std::function<void()>> steps;
  std::vector<HWND> created;
  std::vector<Box> boxes;
  std::vector<UINT> beeps;
  std::vector<Blit> blits;
  std::vector<HWND> paints;
  std::vector<TimerCall> timers;
  std::vector<Started> started;
  std::vector<std::string> classes;
  std::vector<int> shows;
  std::vector<std::pair<Window*, UINT>> running;
};

Record& rec() {
  static Record r;
  return r;
}

class Headless : public Backend {
 public:
  int screen_width() override { return rec().opt.screen_width; }
  int screen_height() override { return rec().opt.screen_height; }
  // The client area takes the full window size, with no room set aside for a frame or menu.
  void create(Window& w) override {
    w.client.resize(w.w, w.h, 0xFFFFFF);
    rec().created.push_back(&w);
  }
  void show(Window&, int n) override { rec().shows.push_back(n); }
  void destroy(Window& w) override {
    auto& r = rec().running;
    // Without this, tick() would hand timer_due a reference to a window that is gone.
    std::erase_if(r, [&](const auto& t) { return t.first == &w; });
  }
  void blit(Window& w, int x, int y, int cx, int cy, const Dc& src, int sx, int sy,
            DWORD rop) override {
    rec().blits.push_back(Blit{&w, x, y, cx, cy, src.selected ? src.selected->name : "", sx, sy,
                               rop});
    // The copy is the same whatever rop says; rop is only recorded.
    copy_block(w.client, x, y, cx, cy, *pixels_of(src), sx, sy);
  }
  void present(Window& w, const RECT&) override { rec().paints.push_back(&w); }
  bool set_timer(Window& w, UINT id, UINT ms) override {
    bool ok = rec().opt.timers;
    rec().timers.push_back(TimerCall{&w, true, id, static_cast<UINT>(ok ? ms : 0)});
    // Stopping first keeps a timer that is set again in running once. When the set fails, the
    // earlier timer of that id is gone too, matching SetTimer, which then drops its own entry.
    stop(w, id);
    if (ok) rec().running.emplace_back(&w, id);
    return ok;
  }
  void kill_timer(Window& w, UINT id) override {
    rec().timers.push_back(TimerCall{&w, false, id, 0});
    stop(w, id);
  }
  void wait() override {
    if (rec().steps.empty()) throw QueueExhausted{};
    // The step leaves the queue before it runs, so it may itself call steps() to replace what is
    // left.
    auto f = std::move(rec().steps.front());
    rec().steps.pop_front();
    f();
  }
  // Answers at once without calling the pump, so no paints or ticks reach the owner while a box is
  // up.
  int message_box(Window* owner, const std::string& text, const std::string& caption, UINT type,
                  const std::function<void()>&) override {
    rec().boxes.push_back(Box{owner, text, caption, type});
    return IDOK;
  }
  void beep(UINT type) override { rec().beeps.push_back(type); }
  TerminalPlace terminal_place() override { return rec().opt.terminal_place; }
  UINT start(const std::string& cmdline, UINT show, const std::vector<std::string>& argv,
             UINT) override {
    rec().started.push_back(Started{cmdline, show, argv});
    return rec().opt.exec_result;
  }

 private:
  static void stop(Window& w, UINT id) {
    std::erase_if(rec().running, [&](const auto& t) { return t.first == &w && t.second == id; });
  }
};

}  // namespace

void start(Options options) {
  // Windows left from an earlier run are destroyed through the backend that made them, before the
  // record and that backend are replaced.
  if (has_backend()) reset_user();
  rec() = Record{};
  rec().opt = options;
  install(std::make_unique<Headless>());
  reset_user();
}

void steps(std::vector<std::function<void()>> s) {
  rec().steps.assign(std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
}

void tick() {
  // This only marks the timers due; WM_TIMER comes when the message loop next looks. Two ticks
  // before that give one message.
  for (auto& [w, id] : rec().running) timer_due(*w, id);
}

HWND main_window() { return rec().created.empty() ? nullptr : rec().created.front(); }
const std::vector<HWND>& windows_created() { return rec().created; }
const std::vector<Box>& boxes() { return rec().boxes; }
const std::vector<UINT>& beeps() { return rec().beeps; }
const std::vector<Blit>& blits() { return rec().blits; }
const std::vector<HWND>& paints() { return rec().paints; }
const std::vector<TimerCall>& timer_calls() { return rec().timers; }
const std::vector<Started>& started() { return rec().started; }
const std::vector<std::string>& classes_registered() {
  // Read afresh on each call, so a reference kept from an earlier call shows the new list.
  rec().classes = class_names();
  return rec().classes;
}
const std::vector<int>& shows() { return rec().shows; }

std::uint32_t pixel(HWND w, int x, int y) {
  // The failure value has its top byte set, which no 0xRRGGBB colour has. IsWindow comes first
  // because it compares the handle without following it.
  if (!IsWindow(w) || x < 0 || y < 0 || x >= w->client.w || y >= w->client.h) return 0xFFFFFFFFu;
  return w->client.at(x, y);
}
int client_width(HWND w) { return IsWindow(w) ? w->client.w : 0; }
int client_height(HWND w) { return IsWindow(w) ? w->client.h : 0; }

}  // namespace win::headless
