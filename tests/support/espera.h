// Waiting in tests for something another thread, process or the event loop brings about.
#pragma once

#include <functional>

// Checks `condicao` every millisecond until it holds (true) or `ms` have passed (false, after
// one last check). Only sleeps in between: for a condition another thread or process reaches.
bool Espera_Ate(const std::function<bool()>& condicao, int ms = 20000);

// The same on the thread of the Qt application, whose events (queued calls from other threads,
// timers, deferred deletes) are run in between, as the program's own event loop would.
bool Espera_Ate_Com_Eventos(const std::function<bool()>& condicao, int ms = 20000);
