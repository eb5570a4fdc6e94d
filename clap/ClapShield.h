#pragma once
// No exception leaves the module: a call into the plug-in that throws answers as a refusal.
template <typename R, typename F>
R Shielded(R fallback, F body) {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}
