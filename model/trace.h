#pragma once
// Trace lines to the script listener. A Tracer writes only while the modifier's DebugOn
// switch was 1 when it was made; Always writes whatever the switch says.
class Tracer {
 public:
  explicit Tracer(bool on) : on_(on) {}
  bool On() const { return on_; }
  void operator()(const wchar_t* format, ...) const;
  static void Always(const wchar_t* format, ...);

 private:
  bool on_;
};
