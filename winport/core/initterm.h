// The engine static-initialiser run of an edition.
#pragma once

namespace tv2port {

// Calls each initialiser of [begin, end) in order, tracing its index and symbol when asked.
unsigned long run_engine_initialisers(void (**begin)(), void (**end)(), bool trace);

} // namespace tv2port

// Runs the edition's engine initialiser list once; called by the engine entry after the data load.
extern "C" int tv2_native_original_records();
