// The multimedia timers' stop routine, called when an edition ends.
#pragma once

extern "C" {
// Stops every running timer and waits for its thread; returns how many were stopped.
int tv2port_stop_timers();
}
