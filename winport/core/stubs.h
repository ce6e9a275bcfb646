// The one path of every routine that is not rebuilt: say which was reached, record it for an
// automated run, and stop the game unless TV2_NATIVE_TRAP_CONTINUE lets the caller go on.
#pragma once

namespace tv2port {

// Returns only when the continue switch is present; the stub then returns zero of its type.
void stub_reached(const char* name);

} // namespace tv2port

// The self-tests the engine entry offers; neither is carried by the engine.
extern "C" int tv2_native_draw_selftest();
extern "C" int tv2_native_vqa_selftest();
