#pragma once

#include "convert/source_format.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaroll::cli {

// No format means: the one layout whose size test the picture passes.
using FormatChoice = std::optional<SourceFormat>;

struct ConvertOptions {
    FormatChoice format;
    int set = 0;               // 1-based; 0 writes every set
    std::string output;        // -o FILE, when exactly one tileset results
    std::string outputDir;     // folder for the proposed names, created when missing; empty: each input's own folder
    bool force = false;
    bool quiet = false;
    std::vector<std::string> inputs;
    unsigned workers = 0;      // inputs converted at once; 0 chooses
};

struct RenderOptions {
    std::string input;
    std::string output;
    bool force = false;
};

struct PreviewOptions {
    FormatChoice format;
    std::string input;
    int set = 1;               // 1-based
    std::string output;
    bool force = false;
};

// Each returns its exit status; one line per written or inspected file goes to `out`, messages
// naming the failing file to `err`.
int runConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err);
int runInspect(const std::vector<std::string> &files, std::ostream &out, std::ostream &err);
int runRender(const RenderOptions &options, std::ostream &out, std::ostream &err);
int runPreview(const PreviewOptions &options, std::ostream &out, std::ostream &err);

} // namespace tessaroll::cli
