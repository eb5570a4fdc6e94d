#pragma once
// No exception leaves a plug-in module: a call from the host that throws answers as a refusal
// (the fallback), as every format's entry points do.
template <typename R, typename F>
R Shielded(R fallback, F body) {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}
