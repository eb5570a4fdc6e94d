#pragma once
// Temporary output files still being written, removed if the process is interrupted, so that an
// interrupted render leaves no half file behind.
namespace quorvel::tempfiles {

// Installs the SIGINT/SIGTERM/SIGHUP handlers once.
void InstallSignalCleanup();
// The path must stay valid until Forget; returns a slot for Forget.
int Remember(const char* path);
void Forget(int slot);

}  // namespace quorvel::tempfiles
