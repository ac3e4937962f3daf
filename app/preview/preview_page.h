#pragma once
// The preview page of a bake: one self-contained HTML file (three.js and the page script
// inlined, app/preview/viewer/) with the recorded data written into it as a JSON description and
// base64 blobs. The layout is in docs/cli.md ("view").
#include <filesystem>
#include <string>

#include "app/preview/preview_recorder.h"

// Throws AppError when the tool was built without its preview page (KELVANE_PREVIEW_PAGE off).
void RequirePreviewPage();
// Both throw AppError as RequirePreviewPage does.
std::string FormatPreviewPage(const PreviewData& data);
// Writes atomically; throws AppError when the file cannot be written.
void WritePreviewPage(const std::filesystem::path& path, const PreviewData& data);
