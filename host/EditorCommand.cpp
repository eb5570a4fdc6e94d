/*
 * Builds the settings from the command's options, draws the editor with them and writes the
 * picture; failures leave as exceptions, so the status returned here is 0.
 */
#include <cstdio>

#include "host/Commands.h"
#include "host/EditorSnapshot.h"
#include "host/PngWriter.h"

namespace quorvel {

int RunEditor(const TQuorvelLibrary& library, const TEditorCommandOptions& options) {
  const TParameterSettings settings = options.Settings.Build();
  const TPixels pixels = SnapshotEditor(library, settings);
  WritePng(options.Png, pixels);
  if (options.Quiet) return 0;
  std::printf("%s: the editor, %d x %d, with %s\n", options.Png.c_str(), pixels.Width,
              pixels.Height, settings.Summary().c_str());
  return 0;
}

}  // namespace quorvel
