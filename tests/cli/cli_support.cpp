/*
 * Runs the command-line program as a child process and gives tests the inputs to feed it and the
 * readers to check what it left. Child's constructor prepares arguments, environment and pipes,
 * forks, and applies the run's limits in the child before exec; finish() then collects both
 * outputs and the exit status, and CliFixture::run does the two in one call. The two halves share
 * the process id and the pipes' read ends, where -1 marks an end that is closed. The remaining
 * helpers write pictures, from ordinary ones to headers with undecodable data, and read files,
 * folders and tile references back.
 */
#include "cli_support.h"

#include "convert/intake.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/qimage_bridge.h"
#include "support/files.h"
#include "support/library_results.h"
#include "support/pictures.h"
#include "support/png_builder.h"
#include "tileset/animated_tile.h"
#include "tileset/tileset_file.h"

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <thread>

extern char **environ;

namespace tessaroll::clitest {

Child::Child(const std::vector<std::string> &args, const RunOptions &options) : m_options(options)
{
    // Everything the child needs is prepared before fork, which leaves it only exec-safe calls.
    std::vector<std::string> argStrings{TESSAROLL_CLI};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers lead into argStrings, which must not grow or change from here until exec; the
    // same holds for envp and environment below.
    for (std::string &arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The test's own environment, with the run's settings in place of any of the same name.
    std::vector<std::string> settings = options.environment;
    // A call log alone loads the shim too, with an empty fault list.
    if (!options.faults.empty() || options.callLog) {
        std::string faults;
        for (const std::string &fault : options.faults)
            faults += (faults.empty() ? "" : ",") + fault;
        settings.push_back("TESSAROLL_FAULTS=" + faults);
        if (options.callLog)
            settings.push_back("TESSAROLL_CALL_LOG=" + options.callLog->string());
        settings.push_back(std::string("LD_PRELOAD=") + TESSAROLL_FAULT_SHIM);
        // The sanitizers' runtime must come first in the library list unless told otherwise.
        const char *asan = ::getenv("ASAN_OPTIONS");
        // Options already set are kept in front: "a=1" becomes "a=1:verify_asan_link_order=0",
        // while an unset or empty variable adds no colon.
        settings.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "")
                           + "verify_asan_link_order=0");
    }
    // The '=' stays in the name. An entry without one gives an empty name, since npos + 1 wraps to
    // 0.
    auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<std::string> environment;
    for (char **at = environ; *at; ++at) {
        const std::string entry(*at);
        if (std::none_of(settings.begin(), settings.end(),
                         [&](const std::string &setting) { return nameOf(setting) == nameOf(entry); }))
            environment.push_back(entry);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Pipes, not files: a file-size limit on the child must not cut its messages.
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    // Close-on-exec keeps the original pipe ends out of the program, and out of other children
    // started meanwhile: a stray copy of a write end would hold back the end of file that finish()
    // waits for. The copies dup2 makes on 1 and 2 lack the flag and survive exec.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    const std::string node = options.standardOutput ? options.standardOutput->string() : std::string();
    const std::string workingDirectory = options.workingDirectory ? options.workingDirectory->string() : std::string();

    m_pid = ::fork();
    if (m_pid == 0) {
        // Opened before the change of folder and user below, so a relative path counts from the
        // test's own folder and the test's own rights apply. Each kind of setup failure leaves by
        // a status of its own, from 123 to 127.
        const int out = node.empty() ? outPipe[1] : ::open(node.c_str(), O_WRONLY);
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(errPipe[1], 2) < 0)
            ::_exit(126);
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
            ::_exit(124);
        if (options.umask)
            ::umask(*options.umask);
        // The user goes last: once root is given up, the groups can no longer be changed. The one
        // number serves as both user and group id.
        if (options.user
            && (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(*options.user)) != 0 || ::setuid(*options.user) != 0))
            ::_exit(123);
        // Soft and hard limit are set alike, so an unprivileged program cannot raise its own
        // again.
        if (options.addressSpaceLimit) {
            const rlimit limit{*options.addressSpaceLimit, *options.addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(125);
        }
        // An ignored signal stays ignored across exec, so a test process ignoring SIGXFSZ would
        // otherwise hide whether the program deals with it.
        if (options.fileSizeLimit) {
            // Whatever the test's own setting: the program must not die of SIGXFSZ.
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(125);
        }
        // The limit is one above the highest number a new descriptor may get: with 10, the program
        // can open up to number 9.
        if (options.descriptorLimit) {
            const rlimit limit{*options.descriptorLimit, *options.descriptorLimit};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                ::_exit(125);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    m_err = errPipe[0];
    // With the read end gone, what the program writes to standard error fails; the -1 makes
    // finish() pass over it.
    if (options.closedStandardError) {
        ::close(m_err);
        m_err = -1;
    }
    if (options.closedStandardOutput || !node.empty())
        ::close(outPipe[0]);   // no reader: the program's writes to standard output fail
    else
        m_out = outPipe[0];
    if (m_pid < 0)
        ADD_FAILURE() << "cannot start " << TESSAROLL_CLI;
}

// Polls both pipes and the process in turn until the process is reaped and both pipes have ended.
// The timeout counts from this call, not from the start of the child.
Outcome Child::finish()
{
    Outcome outcome;
    if (m_pid <= 0)
        return outcome;
    const auto deadline = std::chrono::steady_clock::now() + m_options.timeout;
    // Takes what is there now. EAGAIN leaves the descriptor open for the next round; end of file
    // or another error closes it and sets the caller's member to -1, which is what ends the loop
    // below.
    auto drain = [](int &descriptor, std::string &text) {
        char buffer[4096];
        while (descriptor >= 0) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, std::size_t(got));
                continue;
            }
            if (got < 0 && errno == EAGAIN)
                return;
            ::close(descriptor);
            descriptor = -1;
        }
    };
    // Blocking reads could deadlock: waiting on one pipe while the child is stuck writing to the
    // other, full one. Only the read ends change, so the child's writes still block as usual.
    for (int descriptor : {m_out, m_err}) {
        if (descriptor >= 0)
            ::fcntl(descriptor, F_SETFL, O_NONBLOCK);
    }
    int wstatus = 0;
    bool exited = false;
    // Goes on after the exit until the pipes end, since the last output may still lie in them.
    while (!exited || m_out >= 0 || m_err >= 0) {
        drain(m_out, outcome.out);
        drain(m_err, outcome.err);
        if (!exited && ::waitpid(m_pid, &wstatus, WNOHANG) == m_pid)
            exited = true;
        // SIGKILL cannot be caught, so the blocking wait that follows is short. The outcome then
        // carries timedOut as well as the signal.
        if (!exited && std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &wstatus, 0);
            outcome.timedOut = true;
            exited = true;
        }
        if (!exited || m_out >= 0 || m_err >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A second finish() returns an empty outcome instead of waiting for a process already reaped.
    m_pid = -1;
    if (WIFEXITED(wstatus))
        outcome.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        outcome.signal = WTERMSIG(wstatus);
    return outcome;
}

// A PNG of black RGB pixels, deflated as runs so that even a huge one is quick to make and small.
void writeBlackPng(const fs::path &file, std::uint32_t width, std::uint32_t height)
{
    // Zeroed so that zlib finds null allocators and uses its own. The 15 window bits below also
    // ask for the zlib wrapper that PNG data needs.
    z_stream stream {};
    ASSERT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
    const std::vector<std::uint8_t> row(1 + std::size_t(width) * 3, 0);   // filter byte, then samples
    std::vector<std::uint8_t> packed;
    std::vector<std::uint8_t> chunk(1 << 16);
    // A full output buffer means deflate may have more to give; space left over means it has taken
    // all the input, or with Z_FINISH has ended the stream.
    auto drain = [&](int flush) {
        do {
            stream.next_out = chunk.data();
            stream.avail_out = uInt(chunk.size());
            deflate(&stream, flush);
            packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        // deflate moves next_in along, so the one shared row is set anew for each line. zlib only
        // reads it, hence the cast.
        stream.next_in = const_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&stream);

    std::vector<std::uint8_t> png = test::pngSignature();
    test::appendChunk(png, "IHDR", test::ihdrData(width, height, 8, 2));
    test::appendChunk(png, "IDAT", packed);
    test::appendChunk(png, "IEND", {});
    writeText(file, std::string(png.begin(), png.end()));
}

// The IHDR chunk is well formed, but the filler after it is no zlib stream (the low four bits of
// 0xee are 14, where deflate has 8) and there is no IEND. A program that tries to decode the
// pixels therefore fails differently from one that refuses the size by the header.
void writeHeaderOnlyPng(const fs::path &file, std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> png = test::pngSignature();
    test::appendChunk(png, "IHDR", test::ihdrData(width, height, 8, 2));
    test::appendChunk(png, "IDAT", std::vector<std::uint8_t>(32000, 0xee));
    writeText(file, std::string(png.begin(), png.end()));
}

std::string readText(const fs::path &path)
{
    return test::fileText(path.string());
}

void writeText(const fs::path &path, const std::string &bytes)
{
    test::writeText(path.string(), bytes);
}

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b", and empty text gives
// nothing.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Sorted because directory iteration has no set order; subfolders are listed by name too, but not
// entered.
std::vector<std::string> entries(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

test::ReadBoard boardAt(const fs::path &file)
{
    const std::string bytes = readText(file);
    return test::readBoard(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

// Returns an empty string when the entry leads to existing records, otherwise the reason. An
// animated tile is followed through its frames, each looked up from the same tiles folder, and the
// first bad one is reported behind the names that led to it.
std::string unresolved(const fs::path &tiles, const std::string &entry)
{
    if (entry.ends_with(".tan")) {
        const std::string bytes = readText(tiles / entry);
        const AnimatedTileContents animated =
            decodeAnimatedTile(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
        if (!animated.valid)
            return entry + " is no animated tile";
        for (const std::string &frame : animated.references)
            if (const std::string why = unresolved(tiles, frame); !why.empty())
                return entry + ": " + why;
        return {};
    }
    // "a.tst12" splits into the file "a.tst" and record 12. Records count from 1, so a tileset of
    // 12 tiles still has it and one of 11 does not. A number must follow ".tst", as std::stoi
    // throws without one.
    const std::size_t at = entry.rfind(".tst");
    if (at == std::string::npos)
        return entry + " names neither a tileset record nor an animated tile";
    const int record = std::stoi(entry.substr(at + 4));
    const TilesetContents tileset = readTileset((tiles / entry.substr(0, at + 4)).string());
    if (!tileset.valid)
        return entry + ": " + tileset.problem;
    return record >= 1 && record <= tileset.tileCount ? std::string() : entry + " is past the tileset's records";
}

// Each entry is read as a file, so the folder should hold no subfolders.
std::map<std::string, std::vector<std::uint8_t>> filesIn(const fs::path &folder)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const std::string &name : entries(folder))
        files[name] = fileBytes(folder / name);
    return files;
}

fs::path CliFixture::picture(const std::string &name, int width, int height, int seed)
{
    return picture(name, test::uniquePicture(width, height, seed));
}

// Only the exact extension ".bmp" gives a bitmap; any other name gets PNG data. The check is an
// EXPECT because gtest's fatal assertions need a function returning void.
fs::path CliFixture::picture(const std::string &name, const Raster &raster)
{
    const fs::path file = path(name);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const char *kind = file.extension() == ".bmp" ? "BMP" : "PNG";
    EXPECT_TRUE(imageFromRaster(raster).save(&buffer, kind));
    writeText(file, bytes.toStdString());
    return file;
}

// The bytes may be binary, zeros included, as the string carries its length.
fs::path CliFixture::textFile(const std::string &name, const std::string &bytes)
{
    const fs::path file = path(name);
    writeText(file, bytes);
    return file;
}

// An existing folder is no error and keeps its contents, so tests may ask for the same one
// repeatedly.
fs::path CliFixture::folder(const std::string &name)
{
    const fs::path dir = path(name);
    fs::create_directories(dir);
    return dir;
}

Outcome CliFixture::run(const std::vector<std::string> &args, const RunOptions &options)
{
    return Child(args, options).finish();
}

} // namespace tessaroll::clitest
