// The files around a conversion, met as hostile and unlucky users meet them: FIFOs and devices among
// the inputs and targets, full and failing file systems, names that are not UTF-8, too little memory,
// two runs at once, signals. Every node and mount is the test's own, inside its temporary folder.
#include "cli_support.h"

#include "support/png_builder.h"
#include "tileset/output_names.h"
#include "tileset/tile_sheet.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessaroll::clitest {
namespace {

using test::appendChunk;
using test::ihdrData;
using test::pngSignature;

// The words expected after an input's path and ": " when that input is a FIFO. The tests compare
// them as text, so a change of wording in the program has to be made here too.
const std::string NotRegular = "cannot open (not a regular file)";

// Decides whether the tests may try mknod and mount. A yes does not promise that either works, as
// a container may still forbid them, so both callers check the result of the call as well.
bool isRoot()
{
    return ::geteuid() == 0;
}

// Uses lstat, so a link is reported as S_IFLNK and not as what it points to: to-fifo.png gives
// S_IFLNK although it leads to a FIFO. A path that cannot be looked up gives 0, which equals none
// of the types the tests compare with.
mode_t typeOf(const fs::path &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// A character device of the test's own, made with mknod in its folder (root only): the tests never
// use the system's devices. Returns false when it cannot be made.
bool makeCharacterDevice(const fs::path &path, unsigned major, unsigned minor)
{
    // Root is asked first, so an ordinary user never reaches mknod. A name that is already taken
    // makes mknod fail and counts as not made. The umask of the test takes its bits from 0666, and
    // nothing here depends on the exact permissions.
    if (!isRoot() || ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return false;
    return typeOf(path) == S_IFCHR;
}

// Returns void because gtest's ASSERT macros return from the function they stand in. A failure
// here ends this helper and marks the test as failed, but the calling test goes on to its next
// line.
void makeFifo(const fs::path &path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ASSERT_EQ(typeOf(path), mode_t(S_IFIFO));
}

bool hasHiddenTemporary(const fs::path &folder)
{
    for (const std::string &name : entries(folder)) {
        // Searching backwards from position 0 can match at position 0 alone, so this is a test of
        // the prefix: ".tsrabc" counts, "x.tsr" does not.
        if (name.rfind(".tsr", 0) == 0)
            return true;
    }
    return false;
}

// A folder with no room left: a small tmpfs of the test's own, filled up (when it may mount one), or
// an ordinary folder with a file-size limit on the program.
class FullFolder {
public:
    // A mount that was asked for and failed leaves an ordinary folder with m_mounted false and
    // reports nothing. The caller has to ask usable() with the same `tmpfs` value before it relies
    // on the folder.
    FullFolder(const fs::path &path, bool tmpfs) : m_path(path)
    {
        // The folder has to exist before the mount, as it is the mount point. Whatever the test
        // puts in the folder afterwards lands in the tmpfs and goes with it.
        fs::create_directories(path);
        m_mounted = tmpfs && isRoot() && ::mount("tessaroll-test", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullFolder()
    {
        // MNT_DETACH takes the mount out of the tree at once even if something still holds a file
        // in it open. A plain unmount would then fail with EBUSY and leave the mount behind in the
        // test's folder.
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }

    // True when the folder is of the kind that was asked for. A tmpfs that could not be mounted
    // gives false == true, so that round is skipped; the ordinary folder gives false == false and
    // is always usable.
    bool usable(bool tmpfs) const { return m_mounted == tmpfs; }

    // Call once the folder holds what the test needs: takes the rest of the space.
    void fill()
    {
        // An ordinary folder is not filled, since that would mean filling the disk the tests run
        // on. Its runs fail through the limit that limit() sets instead.
        if (!m_mounted)
            return;
        const int filler = ::open((m_path / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(filler, 0);
        const std::vector<char> block(4096, 'f');
        // Writes until the tmpfs refuses. With 4 KiB pages the 64 KiB are 16 blocks; the three old
        // files of checkFullFolder take one each, which leaves 13 for the filler. The filler is
        // not removed, because deleting it would give the room back.
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
    }

    // Puts the limit on the options of a run, so it binds the program and not the test, which can
    // still write its own files. A mounted folder is full by itself and leaves the options as they
    // were.
    void limit(RunOptions &options) const
    {
        if (!m_mounted)
            options.fileSizeLimit = 64;
    }
    // What the program says for a write that does not fit.
    std::string reason() const { return m_mounted ? "(No space left on device)" : "(File too large)"; }

private:
    fs::path m_path;
    // Set once in the constructor and true only when this object made the mount. It decides what
    // the destructor undoes, whether fill() or limit() does the work, and which error text
    // reason() expects.
    bool m_mounted = false;
};

class CliFiles : public CliFixture {
protected:
    // A good tileset, made by the program itself.
    fs::path tileset(const std::string &name)
    {
        // A 96 x 128 picture gives a single tileset, so -o works without --set. The helper returns
        // a value and so cannot use ASSERT; if the conversion fails, the path is still returned
        // and names a file that may not exist.
        const fs::path file = path(name);
        EXPECT_EQ(run({"convert", "-o", file.string(), picture("for-" + name + ".png", 96, 128).string()}).status, 0);
        return file;
    }

    // Expects a folder that is usable but not yet filled: it writes the old files into it first
    // and calls fill() itself.
    void checkFullFolder(FullFolder &full, const std::string &name, const fs::path &tst, const fs::path &png);
};

// Opening a FIFO for reading normally waits until a writer comes, and none ever comes here, so a
// program that just opened its inputs would hang. The FIFO stands between two good pictures in the
// batch to show that the files before and after it are still converted.
TEST_F(CliFiles, FifoInputsAreRefusedWithoutBlocking)
{
    const fs::path out = folder("out");
    const fs::path before = picture("before.png", 96, 128, 1);
    const fs::path after = picture("after.png", 96, 128, 2);
    makeFifo(path("pipe.png"));
    makeFifo(path("pipe.tst"));
    const fs::path tst = tileset("good.tst");

    struct Case {
        std::vector<std::string> args;
        std::string input;   // the FIFO the message names
        // The exit statuses mean the same throughout these tests: 1 when a picture is refused for
        // its size, 2 when an input cannot be read or converted, 3 when an output cannot be
        // written.
        int status;
    };
    const std::string pipePng = path("pipe.png").string();
    const std::string pipeTst = path("pipe.tst").string();
    const Case cases[] = {
        {{"convert", "--output-dir", out.string(), before.string(), pipePng, after.string()}, pipePng, 2},
        {{"preview", pipePng, "-o", path("preview.png").string()}, pipePng, 2},
        {{"render", pipeTst, "-o", path("sheet.png").string()}, pipeTst, 2},
    };
    RunOptions options;
    // Bounds the wait if a run does block, so that the test fails with a reason and does not hang
    // the whole suite.
    options.timeout = std::chrono::seconds(20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome outcome = run(c.args, options);
        ASSERT_FALSE(outcome.timedOut) << "blocked on the FIFO";
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.err.find(c.input + ": " + NotRegular + "\n"), std::string::npos) << outcome.err;
    }
    // The batch went on past the FIFO.
    EXPECT_EQ(entries(out), (std::vector<std::string>{"autotiles_after.tst", "autotiles_before.tst"}));

    // The FIFO comes first and the good tileset second, so the single line of output proves that
    // inspect went on after the refusal. The refusal goes to standard error and does not mix with
    // the report, yet it still decides the status.
    const Outcome inspected = run({"inspect", pipeTst, tst.string()}, options);
    ASSERT_FALSE(inspected.timedOut);
    EXPECT_EQ(inspected.status, 2);
    EXPECT_EQ(inspected.err, pipeTst + ": " + NotRegular + "\n");
    EXPECT_EQ(lines(inspected.out).size(), 1u);
    EXPECT_EQ(lines(inspected.out).at(0).rfind(tst.string() + ": a tk3 tileset", 0), 0u);
}

// What a run writes into a FIFO of the test's own: the FIFO is opened for reading first, so that the
// program's open does not wait for a reader, and read on a thread of its own while the run goes on,
// until the program closes it.
class FifoReader {
public:
    // O_NONBLOCK lets the open return at once although nobody writes yet; without it the
    // constructor would wait for a program that has not been started. O_CLOEXEC keeps the reading
    // end out of programs the test executes.
    explicit FifoReader(const fs::path &fifo) : m_descriptor(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        EXPECT_GE(m_descriptor, 0) << fifo;
        m_reading = std::thread([this] { read(); });
    }
    // The order matters. The flag ends the loop after at most about one 50 ms poll, for a test
    // that leaves before drain(). The join has to follow, as destroying a joinable std::thread
    // ends the process. The descriptor is closed last, since the thread polls and reads it until
    // it has ended.
    ~FifoReader()
    {
        m_stop = true;
        if (m_reading.joinable())
            m_reading.join();
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // What was written once the writer closed the FIFO (or a minute has passed).
    std::string drain()
    {
        // The join makes the thread's last append visible here, so m_bytes needs no lock. The
        // bytes must not be looked at while the thread runs. After the join the thread is no
        // longer joinable, so a second call, or the destructor, passes on without waiting.
        if (m_reading.joinable())
            m_reading.join();
        return m_bytes;
    }

private:
    void read()
    {
        // Linux tells the end of a FIFO once a writer has come and gone, never before one came.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            // poll also wakes for a hang-up, which is reported without being asked for. That is
            // how the loop gets to the read that returns 0 after the writer has closed.
            pollfd ready{m_descriptor, POLLIN, 0};
            // The short wait lets the loop look at m_stop and the deadline about twenty times a
            // second. A timeout gives 0 and an interrupted call gives -1, and both simply go round
            // again.
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            char buffer[65536];
            // A positive count is kept and 0 is the end of the stream. A negative result, such as
            // EAGAIN on this non-blocking descriptor, matches neither branch below and leads back
            // to the poll.
            const ssize_t got = ::read(m_descriptor, buffer, sizeof buffer);
            if (got > 0)
                m_bytes.append(buffer, std::size_t(got));
            else if (got == 0)
                return;
        }
    }

    int m_descriptor;
    // Atomic because the destructor sets it on the test's thread while read() looks at it on the
    // other one.
    std::atomic<bool> m_stop{false};
    std::string m_bytes;
    // Started in the constructor's body, when the descriptor, the flag and the buffer are ready
    // for read() to use. It has to be joined before they are destroyed, which drain() or the
    // destructor does.
    std::thread m_reading;
};

// A socket of the test's own, bound at `path`.
class BoundSocket {
public:
    // Binding is what creates the socket's node in the file system. Nothing listens on it, as the
    // tests need only a target of that type. Closing the descriptor does not remove the node,
    // which stays in the test's folder.
    explicit BoundSocket(const fs::path &path) : m_descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        // The path must leave room for the final zero: on Linux sun_path has 108 bytes, so 107 is
        // the longest name that fits. EXPECT does not stop the constructor, so the copy below is
        // bounded as well, and the zeroed structure supplies the terminator.
        EXPECT_LT(name.size(), sizeof address.sun_path);
        name.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0) << path;
    }
    ~BoundSocket() { ::close(m_descriptor); }

private:
    int m_descriptor;
};

// Each command first writes its picture to a plain file, and those bytes are what standard output
// and the FIFO must then deliver. After that come the targets that are refused, and last an
// existing file. The loop over --force shows that the flag changes nothing for the special
// targets.
TEST_F(CliFiles, RenderAndPreviewWriteFilesIntoFifosAndToStandardOutput)
{
    const fs::path tst = tileset("grass.tst");
    const fs::path png = picture("grass.png", 96, 128);
    const std::string tstBytes = readText(tst);
    const std::string pngBytes = readText(png);
    makeFifo(path("fifo.png"));
    // A relative link is resolved from the folder it lies in, so this one leads to the FIFO beside
    // it.
    fs::create_symlink("fifo.png", path("to-fifo.png"));
    folder("folder.png");
    const BoundSocket socket(path("socket.png"));
    // A stand-in of /dev/stdout, which leads through /proc to whatever standard output is.
    fs::create_symlink("/proc/self/fd/1", path("stdout.png"));
    ASSERT_EQ(typeOf(path("socket.png")), mode_t(S_IFSOCK));

    struct Command {
        const char *name;
        fs::path input;
    };
    const Command commands[] = {{"render", tst}, {"preview", png}};
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        const auto args = [&](const fs::path &target, bool force) {
            std::vector<std::string> args{command.name, command.input.string(), "-o", target.string()};
            if (force)
                args.push_back("--force");
            return args;
        };
        // The picture as a file, to compare the others with.
        const fs::path file = path(std::string("file-") + command.name + ".png");
        ASSERT_EQ(run(args(file, false)).status, 0);
        const std::string picture = readText(file);
        // Bytes 1 to 3 of a PNG signature are these letters, after a first byte that is not text.
        // The check keeps an empty or wrong file from becoming the reference for the comparisons
        // below.
        ASSERT_EQ(picture.substr(1, 3), "PNG");

        for (const bool force : {false, true}) {
            SCOPED_TRACE(force ? "--force" : "without --force");
            // Standard output: "-", or /proc/self/fd/1 when it is the pipe the test reads; nothing is
            // listed after the picture.
            for (const fs::path &target : {fs::path("-"), fs::path("/proc/self/fd/1"), path("stdout.png")}) {
                SCOPED_TRACE(target.string());
                const Outcome outcome = run(args(target, force));
                EXPECT_EQ(outcome.status, 0) << outcome.err;
                EXPECT_EQ(outcome.out, picture);
                EXPECT_EQ(outcome.err, "");
            }
            // A FIFO, and a link to one, are written into as they are, and stay what they were.
            for (const fs::path &target : {path("fifo.png"), path("to-fifo.png")}) {
                SCOPED_TRACE(target.string());
                // A new reader for each run, made before the program starts and destroyed before
                // the next one is made. Both targets lead to the same FIFO, so reading fifo.png
                // serves the link too.
                FifoReader reader(path("fifo.png"));
                const Outcome outcome = run(args(target, force));
                EXPECT_EQ(outcome.status, 0) << outcome.err;
                // The picture went into the FIFO, so standard output is free for the usual
                // listing, which names the target as it was given: the link, not what it leads to.
                EXPECT_EQ(outcome.out, target.string() + "\n");
                EXPECT_EQ(reader.drain(), picture);
            }
            EXPECT_EQ(typeOf(path("fifo.png")), mode_t(S_IFIFO));
            EXPECT_EQ(typeOf(path("to-fifo.png")), mode_t(S_IFLNK));

            // Never replaced: the input, a folder, a socket, and standard output by its name in /proc
            // when it is a file, which -o - writes.
            RunOptions toFile;
            // With standard output sent to a regular file, /proc/self/fd/1 leads to a file and not
            // to a pipe, which turns the case accepted above into a refusal. The file is emptied
            // for each round, so the check after the loop sees just this round's runs.
            toFile.standardOutput = path("listing.txt");
            writeText(path("listing.txt"), "");
            struct Refused {
                fs::path target;
                std::string refusal;   // after "<target> "
                mode_t type;           // what the target still is
                RunOptions options;
            };
            const Refused refusals[] = {
                {command.input, "is an input of this run; not replaced", S_IFREG, {}},
                {path("folder.png"), "is a folder; not replaced", S_IFDIR, {}},
                {path("socket.png"), "is a socket; not replaced (-o - writes to standard output)", S_IFSOCK, {}},
                {path("stdout.png"), "leads through /proc to a file; not replaced (-o - writes to standard output)",
                 S_IFLNK, toFile},
                {"/proc/self/fd/1", "leads through /proc to a file; not replaced (-o - writes to standard output)",
                 S_IFLNK, toFile},
            };
            // The message is compared whole, as "<input>: <target> <refusal>", so a second
            // complaint or another wording fails the test. The expected texts are the same with
            // and without --force.
            for (const Refused &refused : refusals) {
                SCOPED_TRACE(refused.target.string());
                const Outcome outcome = run(args(refused.target, force), refused.options);
                EXPECT_EQ(outcome.status, 3);
                EXPECT_EQ(outcome.err, command.input.string() + ": " + refused.target.string() + " " + refused.refusal + "\n");
                EXPECT_EQ(outcome.out, "");
                // For /proc/self/fd/1 this looks at the test's own process and not at the
                // program's; the entry is a link there too, hence S_IFLNK.
                EXPECT_EQ(typeOf(refused.target), refused.type);
            }
            EXPECT_EQ(readText(path("listing.txt")), "");
        }
        // Checked after the runs that named the input as their own target, with --force among
        // them: a refusal that had already truncated the file would show here.
        EXPECT_EQ(readText(tst), tstBytes);
        EXPECT_EQ(readText(png), pngBytes);

        // An existing regular file: only with --force.
        const fs::path existing = textFile(std::string("existing-") + command.name + ".png", "keep me");
        Outcome outcome = run({command.name, command.input.string(), "-o", existing.string()});
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.err, command.input.string() + ": " + existing.string() + " exists; use --force to replace it\n");
        EXPECT_EQ(readText(existing), "keep me");
        outcome = run({command.name, command.input.string(), "-o", existing.string(), "--force"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, existing.string() + "\n");
        EXPECT_EQ(readText(existing), picture);
    }
}

// convert -o writes its one tileset the same ways; a picture of several sets needs --set for "-".
TEST_F(CliFiles, ConvertWritesOneTilesetIntoAFifoOrToStandardOutput)
{
    const fs::path png = picture("grass.png", 384, 128);
    makeFifo(path("fifo.tst"));
    // The library counts sets from 0 and --set counts from 1, so index 1 here is what --set 2 must
    // write. The picture is four frames of 96 x 128 side by side, which gives four sets.
    const std::vector<std::uint8_t> tileset = libraryTileset(png, sfRpgMakerXP, 1);
    const std::string set2(tileset.begin(), tileset.end());

    Outcome outcome = run({"convert", "--set", "2", "-o", "-", png.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, set2);
    EXPECT_EQ(outcome.err, "");
    {
        // The block ends the reader before the next one opens the same FIFO. Two readers at once
        // would share the bytes between them, and neither would have the whole tileset.
        FifoReader reader(path("fifo.tst"));
        outcome = run({"convert", "--set", "2", "-o", path("fifo.tst").string(), png.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, path("fifo.tst").string() + "\n");
        EXPECT_EQ(reader.drain(), set2);
    }
    {
        FifoReader reader(path("fifo.tst"));
        // The quiet option drops the listing and nothing else: the tileset still has to arrive in
        // the FIFO whole.
        outcome = run({"convert", "-q", "--set", "2", "-o", path("fifo.tst").string(), png.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(reader.drain(), set2);
    }
    EXPECT_EQ(typeOf(path("fifo.tst")), mode_t(S_IFIFO));

    // No --set is given here and the picture has four sets, so there is no single tileset to
    // write. The run ends with a status of its own, 64, before a byte reaches standard output.
    outcome = run({"convert", "-o", "-", png.string()});
    EXPECT_EQ(outcome.status, 64);
    EXPECT_EQ(outcome.err, png.string() + ": -o - writes one tileset to standard output, but the picture gives 4; "
                                          "choose one with --set\n");
    EXPECT_EQ(outcome.out, "");
    // A refused picture writes nothing there.
    outcome = run({"convert", "-o", "-", picture("odd.png", 100, 100).string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // Standard output that cannot be written is a failure, as for the listing.
    RunOptions closed;
    // Writing to a pipe nobody reads raises SIGPIPE, which by default kills a program without a
    // word. The expected status and message show that this program turns it into an ordinary write
    // error.
    closed.closedStandardOutput = true;
    outcome = run({"convert", "--set", "1", "-o", "-", png.string()}, closed);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, "tessaroll-cli: cannot write to standard output (Broken pipe)\n");
}

// The files named after a picture are never written into a FIFO or device, nor through a link to
// one, with or without --force: they are refused.
TEST_F(CliFiles, ProposedNamesAreNeverFifosDevicesOrLinksToThem)
{
    // Gives the names f1 to f4. Links are laid on f2, f3 and, as root, f4, while f1 stays free.
    // The refusal covers the whole picture, so f1 must not be written either.
    const fs::path png = picture("grass.png", 384, 128);
    const fs::path out = folder("out");
    makeFifo(path("fifo"));
    fs::create_symlink("../fifo", out / "autotiles_grass-f2.tst");
    fs::create_symlink("/proc/self/fd/1", out / "autotiles_grass-f3.tst");
    const bool device = makeCharacterDevice(path("device"), 1, 3);
    if (device)
        fs::create_symlink("../device", out / "autotiles_grass-f4.tst");
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "without --force");
        std::vector<std::string> args{"convert", "--output-dir", out.string(), png.string()};
        if (force)
            args.push_back("--force");
        // Standard output is a pipe in this run, and a pipe has the type of a FIFO. That is why
        // the link through /proc is reported as leading to one.
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 3);
        std::string expected = png.string() + ": " + (out / "autotiles_grass-f2.tst").string()
                               + " is a link to a FIFO; not replaced\n" + png.string() + ": "
                               + (out / "autotiles_grass-f3.tst").string() + " leads through /proc to a FIFO; not replaced\n";
        if (device)
            expected += png.string() + ": " + (out / "autotiles_grass-f4.tst").string()
                        + " is a link to a character device; not replaced\n";
        EXPECT_EQ(outcome.err, expected);
        EXPECT_EQ(outcome.out, "");
        // The links made above are the whole content of the folder: three with the device, two
        // without. One more entry would be f1 or a temporary.
        EXPECT_EQ(entries(out).size(), device ? 3u : 2u);
        // The loop starts at 1 because sets count from 0 and set 0 is the free name f1. Without
        // the device it covers sets 1 and 2, the names f2 and f3; with it also set 3, the name f4.
        for (int set = 1; set < (device ? 4 : 3); ++set)
            EXPECT_EQ(typeOf(out / proposedFileName("grass", 4, set)), mode_t(S_IFLNK)) << set;
    }
    EXPECT_EQ(typeOf(path("fifo")), mode_t(S_IFIFO));
    if (!device)
        GTEST_SKIP() << "device nodes need root; the FIFO and /proc cases ran";
    EXPECT_EQ(typeOf(path("device")), mode_t(S_IFCHR));
}

TEST_F(CliFiles, AFullFileSystemIsReportedAndKeepsTheOldFile)
{
    const fs::path tst = tileset("grass.tst");
    const fs::path png = picture("grass.png", 96, 128);
    for (const bool tmpfs : {true, false}) {
        SCOPED_TRACE(tmpfs ? "full tmpfs" : "file size limit");
        const std::string name = tmpfs ? "full" : "limited";
        FullFolder full(path(name), tmpfs);
        // Can skip the first round alone: with `tmpfs` false no mount is tried and the folder is
        // always usable.
        if (!full.usable(tmpfs))
            continue;   // no tmpfs without root; the file size limit runs anyway
        checkFullFolder(full, name, tst, png);
    }
}

void CliFiles::checkFullFolder(FullFolder &full, const std::string &name, const fs::path &tst, const fs::path &png)
{
    // The cases carry --force because their targets exist. Without it the run would be refused for
    // that reason and would never get as far as a write that fails.
    struct Case {
        std::vector<std::string> args;
        fs::path target;
        std::string err;
    };
    const fs::path sheet = path(name + "/sheet.png");
    const fs::path preview = path(name + "/preview.png");
    const fs::path converted = path(name + "/grass.tst");
    const Case cases[] = {
        {{"render", tst.string(), "-o", sheet.string(), "--force"}, sheet,
         sheet.string() + ": cannot write " + full.reason() + "\n"},
        {{"preview", png.string(), "-o", preview.string(), "--force"}, preview,
         preview.string() + ": cannot write " + full.reason() + "\n"},
        // convert names the file and the step.
        {{"convert", png.string(), "-o", converted.string(), "--force"}, converted,
         converted.string() + ": cannot write " + full.reason() + "; nothing of " + png.string() + " was written\n"},
    };
    // The old files have to be written before the folder is filled, as there is no room for them
    // afterwards. The listing is taken after the filling so that it includes the filler.
    for (const Case &c : cases)
        writeText(c.target, "good old file");
    full.fill();
    const std::vector<std::string> before = entries(path(name));

    RunOptions options;
    full.limit(options);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome outcome = run(c.args, options);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(readText(c.target), "good old file");
    }
    // No new target either, and nothing left beside them.
    const Outcome outcome = run({"render", tst.string(), "-o", path(name + "/new.png").string()}, options);
    EXPECT_EQ(outcome.status, 3);
    // The listing still equals the one from before the runs, which rules out a part of new.png as
    // well as a temporary left by any of the runs above.
    EXPECT_EQ(entries(path(name)), before);
}

TEST_F(CliFiles, FailingSyncLinkAndRenameAreReported)
{
    const fs::path png = picture("grass.png", 96, 128);
    struct Case {
        std::vector<std::string> faults;
        bool replace;   // the target exists and --force is given
        std::string step;
    };
    // Each case breaks one step on the way to the final name. With an unnamed temporary a new file
    // is put in place by a link and an old one by a rename; with "no-tmpfile" a rename does both.
    // A broken step that the run does not use would let it succeed and fail the test.
    const Case cases[] = {
        {{"fdatasync"}, false, "sync"},
        {{"fdatasync"}, true, "sync"},
        {{"link"}, false, "put in place"},                 // the final link of a new file
        {{"rename"}, true, "put in place"},                // the final exchange with an old one
        {{"no-tmpfile", "fdatasync"}, true, "sync"},
        {{"no-tmpfile", "rename"}, false, "put in place"}, // the no-replace rename of a hidden temporary
        {{"no-tmpfile", "rename"}, true, "put in place"},
    };
    int serial = 0;
    for (const Case &c : cases) {
        std::string trace;
        for (const std::string &fault : c.faults)
            trace += fault + " ";
        SCOPED_TRACE(trace + (c.replace ? "replacing" : "creating"));
        const fs::path out = folder("out" + std::to_string(serial++));
        const fs::path target = out / "grass.tst";
        if (c.replace)
            writeText(target, "good old file");
        std::vector<std::string> args{"convert", png.string(), "-o", target.string()};
        if (c.replace)
            args.push_back("--force");
        RunOptions options;
        options.faults = c.faults;
        const Outcome outcome = run(args, options);
        EXPECT_EQ(outcome.status, 3);
        // The injected faults all appear as an input/output error, so the cases differ just in the
        // step that is named. The message speaks of the target, never of a temporary.
        EXPECT_EQ(outcome.err, target.string() + ": cannot " + c.step + " (Input/output error); nothing of "
                                   + png.string() + " was written\n");
        EXPECT_EQ(outcome.out, "");
        if (c.replace) {
            EXPECT_EQ(readText(target), "good old file");
            EXPECT_EQ(entries(out), std::vector<std::string>{"grass.tst"});
        } else {
            EXPECT_TRUE(entries(out).empty());
        }
    }

    // A folder that cannot be synced once its files are linked in (at the end of the run): the files
    // are in place, and the run says that the folder is not safe; a folder reached through a link is
    // synced as any other.
    const fs::path synced = folder("synced");
    fs::create_symlink("synced", path("linked"));
    struct Sync {
        std::vector<std::string> args;
        fs::path folder;   // as the message names it
        fs::path written;
    };
    const Sync syncs[] = {
        {{"--output-dir", synced.string()}, synced, synced / "autotiles_grass.tst"},
        {{"--output-dir", path("linked").string()}, path("linked"), path("linked") / "autotiles_grass.tst"},
        {{"-o", path("linked/one.tst").string()}, path("linked"), path("linked/one.tst")},
    };
    for (const Sync &s : syncs) {
        SCOPED_TRACE(s.args.back());
        // --force is needed because "linked" and "synced" are the same folder: the second run
        // meets the autotiles_grass.tst that the first one left there.
        std::vector<std::string> args{"convert", "--force", png.string()};
        args.insert(args.end(), s.args.begin(), s.args.end());
        RunOptions options;
        options.faults = {"folder-sync"};
        const Outcome outcome = run(args, options);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.err, s.folder.string() + "/: cannot sync the folder (Input/output error)\n");
        // The file is listed although the status is 3, because it was already in place when the
        // sync of the folder failed.
        EXPECT_EQ(outcome.out, s.written.string() + "\n");
    }
}

TEST_F(CliFiles, EveryWayOfLinkingWritesTheSameFile)
{
    const fs::path png = picture("grass.png", 384, 128);
    const std::vector<std::vector<std::string>> faultSets = {{}, {"no-tmpfile"}, {"empty-path"}};
    int serial = 0;
    for (const std::vector<std::string> &faults : faultSets) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE((faults.empty() ? std::string("O_TMPFILE") : faults[0]) + (replace ? " replacing" : ""));
            const fs::path out = folder("out" + std::to_string(serial++));
            // Only one of the four names is taken, so a single run with --force has to replace one
            // file and create three, and both ways of finishing are met together.
            if (replace)
                writeText(out / "autotiles_grass-f2.tst", "old");
            std::vector<std::string> args{"convert", "--output-dir", out.string(), png.string()};
            if (replace)
                args.push_back("--force");
            RunOptions options;
            options.faults = faults;
            const Outcome outcome = run(args, options);
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(lines(outcome.out).size(), 4u);
            EXPECT_EQ(entries(out), (std::vector<std::string>{"autotiles_grass-f1.tst", "autotiles_grass-f2.tst",
                                                              "autotiles_grass-f3.tst", "autotiles_grass-f4.tst"}));
            // Compared with what the library gives for the same picture, not with another run of
            // the program, so a fault shared by the three ways would show as well.
            for (int set = 0; set < 4; ++set)
                EXPECT_EQ(fileBytes(out / proposedFileName("grass", 4, set)), libraryTileset(png, sfRpgMakerXP, set));
        }
    }
}

TEST_F(CliFiles, NewFilesTakeTheirPermissionsFromTheUmask)
{
    const fs::path png = picture("grass.png", 192, 128);
    struct Case {
        mode_t umask;
        fs::perms perms;
    };
    // A new file gets 0666 without the bits of the umask: 022 gives 0644, 002 gives 0664 and 077
    // gives 0600. A temporary created with 0600 and never adjusted would pass the last case alone.
    const Case cases[] = {
        {022, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
        {002, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write
                  | fs::perms::others_read},
        {077, fs::perms::owner_read | fs::perms::owner_write},
    };
    int serial = 0;
    for (const Case &c : cases) {
        for (const bool tmpfile : {true, false}) {
            // The umask is printed in decimal, so 022 appears as 18 in the trace of a failure.
            SCOPED_TRACE(std::to_string(c.umask) + (tmpfile ? " O_TMPFILE" : " hidden temporary"));
            const fs::path out = folder("out" + std::to_string(serial++));
            RunOptions options;
            options.umask = c.umask;
            if (!tmpfile)
                options.faults = {"no-tmpfile"};
            ASSERT_EQ(run({"convert", "--animate", "--output-dir", out.string(), png.string()}, options).status, 0);
            // One tileset and one animated tile are looked at, as the run writes both kinds of
            // file and both have to follow the umask.
            for (const char *name : {"autotiles_grass-f1.tst", "autotiles_grass-f1-10.tan"})
                EXPECT_EQ(fs::status(out / name).permissions(), c.perms) << name;
        }
    }
}

TEST_F(CliFiles, PermissionsAreMetAsAUserWhoIsNotRoot)
{
    // As root every permission is granted: the cases then run as nobody, who can reach the test's
    // folder but owns nothing in it; otherwise as this user, whose own permissions are taken away.
    RunOptions options;
    if (::geteuid() == 0)
        options.user = 65534;
    // Makes the test's folder 0755, so that another user can list it and pass through it but
    // cannot create anything there. Without this the cases run as that user would fail on the way
    // to their folders.
    fs::permissions(root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                | fs::perms::others_read | fs::perms::others_exec);
    const fs::path png = picture("grass.png", 96, 128);
    const fs::path secret = picture("secret.png", 96, 128);
    fs::permissions(secret, fs::perms::none);
    // Starts the program once as that user before anything is judged. If it cannot even start,
    // each case below would fail for a reason that has nothing to do with permissions, so the test
    // is skipped.
    const Outcome probe = run({"--version"}, options);
    if (probe.status != 0)
        GTEST_SKIP() << "the converter cannot run as a user who is not root (status " << probe.status
                     << "): its build folder is out of that user's reach";

    struct Case {
        const char *what;
        fs::perms folder;
        fs::path input;
        int status;
        std::string err;   // %o: the folder, %i: the input
        bool written;
    };
    const fs::perms all = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    // With 0333 a user who knows a name can create it, but cannot list the folder. The conversion
    // has to succeed without reading the folder's entries.
    const fs::perms writeOnly = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write
                                | fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;   // 0333
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                               | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;   // 0555
    const Case cases[] = {
        {"a folder that can be written but not read", writeOnly, png, 0, "", true},
        {"a picture that cannot be read", all, secret, 2, "%i: cannot open (Permission denied)\n", false},
        {"a folder that cannot be written", readOnly, png, 3,
         "%o/autotiles_grass.tst: cannot create (Permission denied); nothing of %i was written\n", false},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = folder("out" + std::to_string(serial++));
        // Set on the finished folder, because permissions given at creation would be cut by the
        // umask; here they are taken exactly as written.
        fs::permissions(out, c.folder);
        const Outcome outcome = run({"convert", "--output-dir", out.string(), c.input.string()}, options);
        EXPECT_EQ(outcome.status, c.status);
        std::string err = c.err;
        // Looks from the start again after each replacement. It ends because the path that is put
        // in does not contain the placeholder itself; a test folder with "%o" in its name would
        // keep it going for ever.
        for (std::size_t at; (at = err.find("%o")) != std::string::npos;)
            err.replace(at, 2, out.string());
        for (std::size_t at; (at = err.find("%i")) != std::string::npos;)
            err.replace(at, 2, c.input.string());
        EXPECT_EQ(outcome.err, err);
        // Gives the permissions back before the check, so that the folder can be looked into and
        // later removed even when the test itself does not run as root.
        fs::permissions(out, all);
        EXPECT_EQ(fs::exists(out / "autotiles_grass.tst"), c.written);
        if (c.written) {
            EXPECT_EQ(fileBytes(out / "autotiles_grass.tst"), libraryTileset(png, sfRpgMakerXP, 0));
        }
    }
}

TEST_F(CliFiles, ReplacingKeepsThePermissionsOfTheOldFile)
{
    const fs::path png = picture("grass.png", 96, 128);
    for (const bool tmpfile : {true, false}) {
        const fs::path target = path(tmpfile ? "kept.tst" : "kept-fallback.tst");
        writeText(target, "old");
        // These bits are 0642, which the umask 022 does not give a new file (that would be 0644).
        // The same bits after the run therefore come from the old file and not from the umask.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                    | fs::perms::others_write);
        RunOptions options;
        if (!tmpfile)
            options.faults = {"no-tmpfile"};
        EXPECT_EQ(run({"convert", png.string(), "-o", target.string(), "--force"}, options).status, 0);
        EXPECT_EQ(fs::status(target).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_write);
        EXPECT_EQ(fileBytes(target), libraryTileset(png, sfRpgMakerXP, 0));
    }
}

TEST_F(CliFiles, ALinkAtATargetNameIsReplacedAsAName)
{
    const fs::path png = picture("grass.png", 96, 128);
    folder("real");
    writeText(path("real/kept.tst"), "old");
    // A link to anything but a regular file is never replaced (ProposedNamesAreNeverFifosDevicesOrLinksToThem).
    struct Case {
        const char *link;
        std::string pointsTo;
    };
    // One link to a file, one to nothing and one to itself. Each counts as a name that exists,
    // though a lookup that follows links finds a file just for the first. With --force the link is
    // replaced and its target is left alone.
    const Case cases[] = {
        {"link.tst", "real/kept.tst"},
        {"dangling.tst", "real/absent.tst"},
        {"loop.tst", "loop.tst"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        const fs::path target = path(c.link);
        fs::create_symlink(c.pointsTo, target);
        Outcome outcome = run({"convert", png.string(), "-o", target.string()});
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.err, png.string() + ": " + target.string() + " exists; use --force to replace it\n");
        EXPECT_EQ(typeOf(target), mode_t(S_IFLNK));
        outcome = run({"convert", png.string(), "-o", target.string(), "--force"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(typeOf(target), mode_t(S_IFREG));
        EXPECT_EQ(fileBytes(target), libraryTileset(png, sfRpgMakerXP, 0));
    }
    // What the links pointed to is as it was, and nothing was made beside it.
    EXPECT_EQ(readText(path("real/kept.tst")), "old");
    EXPECT_EQ(entries(path("real")), std::vector<std::string>{"kept.tst"});

    // One target of a run linked to another: each set gets a file of its own.
    const fs::path sets = picture("sets.png", 384, 128);
    const fs::path out = folder("out");
    writeText(out / "autotiles_sets-f1.tst", "old");
    // Written through the link, the second set would land in f1 and the two would overwrite each
    // other. The check below wants four regular files with four different contents, so the link
    // itself has to give way.
    fs::create_symlink("autotiles_sets-f1.tst", out / "autotiles_sets-f2.tst");
    const Outcome outcome = run({"convert", "--force", "--output-dir", out.string(), sets.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    for (int set = 0; set < 4; ++set) {
        const fs::path file = out / proposedFileName("sets", 4, set);
        EXPECT_EQ(typeOf(file), mode_t(S_IFREG)) << set;
        EXPECT_EQ(fileBytes(file), libraryTileset(sets, sfRpgMakerXP, set)) << set;
    }
}

TEST_F(CliFiles, ALinkLoopIsReportedInItsOwnWords)
{
    const fs::path png = picture("grass.png", 96, 128);
    // Each of the pair points to the other, so following either never ends and the system gives up
    // with ELOOP. The second pair carries .png names for the case in which the loop is the
    // picture.
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    fs::create_symlink("loop-b.png", path("loop-a.png"));
    fs::create_symlink("loop-a.png", path("loop-b.png"));
    const std::string loop = path("loop-a").string();
    const std::string loopPicture = path("loop-a.png").string();
    const std::string reason = "(Too many levels of symbolic links)";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // The reason is the same text throughout, but the words before it depend on where the loop is
    // met: the output folder, the target's folder, an input, or the file of --tiles. The any.tan
    // of the last case does not exist, and the single expected line shows that the run says
    // nothing of it.
    const Case cases[] = {
        {{"convert", "--output-dir", loop, png.string()}, 3, loop + ": cannot create the folder " + reason},
        {{"convert", "-o", loop + "/x.tst", png.string()}, 3, png.string() + ": cannot create " + loop + "/x.tst " + reason},
        {{"convert", loopPicture}, 2, loopPicture + ": cannot open " + reason},
        {{"render", loop, "-o", path("sheet.png").string()}, 2, loop + ": cannot open " + reason},
        {{"inspect", loop}, 2, loop + ": cannot open " + reason},
        {{"inspect", "--tiles", loop, path("any.tan").string()}, 2,
         "tessaroll-cli: --tiles " + loop + ": Too many levels of symbolic links"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err + "\n");
    }
}

TEST_F(CliFiles, NamesAreBytesFromEndToEnd)
{
    // The byte 0xe9 followed by a dot or the end of the name is not valid UTF-8. A program that
    // converted names on the way would change it or refuse the file, and the byte-for-byte
    // comparisons of messages and folders below would fail.
    const std::string cafe = "caf\xe9";          // Latin-1, not UTF-8
    const std::string green = "gr\xfc" "n";
    const fs::path out = folder("out");
    const fs::path png = picture(cafe + ".png", 96, 128, 1);
    const fs::path bmp = picture(green + ".bmp", 96, 128, 2);
    const fs::path taken = out / ("autotiles_" + cafe + ".tst");

    // A file under the very name is not replaced without --force, and no other name is written.
    writeText(taken, "keep me");
    // The first picture is refused for its taken name and the second is still converted, so the
    // run both lists a file and ends with status 3.
    Outcome outcome = run({"convert", "--output-dir", out.string(), png.string(), bmp.string()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, png.string() + ": " + taken.string() + " exists; use --force to replace it\n");
    EXPECT_EQ(outcome.out, (out / ("autotiles_" + green + ".tst")).string() + "\n");
    EXPECT_EQ(readText(taken), "keep me");
    EXPECT_EQ(entries(out), (std::vector<std::string>{"autotiles_" + cafe + ".tst", "autotiles_" + green + ".tst"}));

    outcome = run({"convert", "--force", "--output-dir", out.string(), png.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, taken.string() + "\n");
    EXPECT_EQ(fileBytes(taken), libraryTileset(png, sfRpgMakerXP, 0));
    // The earlier file is looked at again to show that replacing one name did not touch the other,
    // although both contain bytes outside ASCII.
    EXPECT_EQ(fileBytes(out / ("autotiles_" + green + ".tst")), libraryTileset(bmp, sfRpgMakerXP, 0));

    // The tileset under that name can be inspected and rendered, to a name of the same kind.
    outcome = run({"inspect", taken.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    const fs::path sheet = path("sheet-" + cafe + ".png");
    outcome = run({"render", taken.string(), "-o", sheet.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, sheet.string() + "\n");
    EXPECT_EQ(typeOf(sheet), mode_t(S_IFREG));
}

TEST_F(CliFiles, RunningOutOfMemoryFailsOnlyThatInput)
{
#ifdef TESSAROLL_SANITIZE
    GTEST_SKIP() << "the sanitizers' shadow memory does not start under an address-space limit";
#endif
    const fs::path out = folder("out");
    const fs::path first = picture("first.png", 256, 192, 1);
    const fs::path huge = path("huge.png");
    // 2^28 pixels, the most a raster may hold: 768 MiB of samples, over the limit below.
    writeBlackPng(huge, 256, 1u << 20);
    const fs::path last = picture("last.png", 256, 192, 2);

    RunOptions options;
    // The limit is on all the address space of the program: 2^28 pixels of 3 bytes are exactly 768
    // MiB, so with the program's own code and data the raster cannot fit. The small pictures
    // around it do.
    options.addressSpaceLimit = std::uint64_t{768} << 20;
    const Outcome outcome = run({"convert", "--set", "1", "--output-dir", out.string(), first.string(),
                                 huge.string(), last.string()},
                                options);
    // No signal means that the failed allocation was caught and reported. The picture after the
    // huge one still has to be converted, so the memory must be usable again.
    EXPECT_EQ(outcome.signal, 0) << "killed";
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, huge.string() + ": not enough memory to convert a 256 x 1048576 picture\n");
    EXPECT_EQ(entries(out), (std::vector<std::string>{"autotiles_first.tst", "autotiles_last.tst"}));
    EXPECT_EQ(fileBytes(out / "autotiles_last.tst"), libraryTileset(last, sfOtherImage, 0));
}

TEST_F(CliFiles, TwoRunsNeverReplaceEachOther)
{
    folder("one");
    folder("two");
    // Both pictures have the same file name in different folders, so both runs want the same
    // autotiles_water.tst in the shared output folder. The contents differ, which lets the result
    // tell whose file won.
    const fs::path one = picture("one/water.png", 96, 128, 1);
    const fs::path two = picture("two/water.png", 96, 128, 2);
    const std::vector<std::uint8_t> expected[] = {libraryTileset(one, sfRpgMakerXP, 0), libraryTileset(two, sfRpgMakerXP, 0)};
    // On every way of putting a new file in place: the unnamed file's link, the no-replace rename of
    // a hidden temporary, and the hard link where there is no RENAME_NOREPLACE.
    const std::vector<std::string> paths[] = {{}, {"no-tmpfile"}, {"no-tmpfile", "no-noreplace"}};
    for (int pair = 0; pair < 60; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        const fs::path out = folder("out" + std::to_string(pair));
        RunOptions options;
        // The three ways take turns, so the 60 pairs give each of them 20 tries at the race.
        options.faults = paths[pair % 3];
        // Both runs are set up before either is waited for, so that they overlap. Calling finish()
        // on the first before making the second would leave no race to test.
        Child first({"convert", "--output-dir", out.string(), one.string()}, options);
        Child second({"convert", "--output-dir", out.string(), two.string()}, options);
        const Outcome outcomes[] = {first.finish(), second.finish()};
        const int winners = (outcomes[0].status == 0) + (outcomes[1].status == 0);
        // Exactly one may win. Two would mean that one replaced the other's file without --force,
        // none that they got in each other's way. The loser has to report status 3 and leave no
        // temporary behind.
        ASSERT_EQ(winners, 1) << outcomes[0].err << outcomes[1].err;
        const int winner = outcomes[0].status == 0 ? 0 : 1;
        EXPECT_EQ(outcomes[1 - winner].status, 3);
        EXPECT_EQ(fileBytes(out / "autotiles_water.tst"), expected[winner]);
        EXPECT_EQ(entries(out), std::vector<std::string>{"autotiles_water.tst"});
    }
}

TEST_F(CliFiles, LongNamesAreReplacedOrReportedAsTooLong)
{
    const fs::path png = picture("grass.png", 96, 128);
    const fs::path out = folder("out");
    // A temporary name made by adding something to this one would be longer than the file system
    // takes, so the two ways below have to work without that.
    const std::string longest = std::string(251, 'n') + ".tst";   // 255 bytes, the most a name may have
    for (const std::vector<std::string> &faults : {std::vector<std::string>{}, std::vector<std::string>{"no-tmpfile"}}) {
        SCOPED_TRACE(faults.empty() ? "O_TMPFILE" : "hidden temporary");
        RunOptions options;
        options.faults = faults;
        std::error_code ignored;
        // The second round needs the name free again, as its first run has no --force. In the
        // first round there is nothing to remove, which is not an error.
        fs::remove(out / longest, ignored);
        EXPECT_EQ(run({"convert", png.string(), "-o", (out / longest).string()}, options).status, 0);
        const Outcome outcome = run({"convert", png.string(), "-o", (out / longest).string(), "--force"}, options);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(entries(out), std::vector<std::string>{longest});
    }
    // 252 letters and ".tst" make 256 bytes, one more than a name may have. The failure is
    // reported with the target's own name and the system's reason.
    const fs::path tooLong = out / (std::string(252, 'n') + ".tst");
    const Outcome outcome = run({"convert", png.string(), "-o", tooLong.string()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, png.string() + ": cannot create " + tooLong.string() + " (File name too long)\n");
}

TEST_F(CliFiles, SignalsLeaveNoTemporaryBehind)
{
    const fs::path png = picture("grass.png", 384, 128);
    struct Case {
        int signal;
        bool tmpfile;   // otherwise the hidden names of a file system without O_TMPFILE
    };
    // Every signal whose default is to end a program ends the run as SIGTERM does.
    const Case cases[] = {{SIGTERM, false}, {SIGINT, false},   {SIGHUP, false},    {SIGQUIT, false},  {SIGPIPE, false},
                          {SIGUSR1, false}, {SIGUSR2, false},  {SIGALRM, false},   {SIGVTALRM, false}, {SIGPROF, false},
                          {SIGIO, false},   {SIGPWR, false},   {SIGXCPU, false},   {SIGSTKFLT, false}, {SIGRTMIN, false},
                          {SIGRTMAX, false}, {SIGTERM, true},  {SIGHUP, true},     {SIGUSR1, true},   {SIGKILL, true}};
    for (const Case c : cases) {
        // sigabbrev_np knows no names for the real-time signals and returns null for them, so
        // their number is printed instead.
        SCOPED_TRACE(std::string(sigabbrev_np(c.signal) ? sigabbrev_np(c.signal) : std::to_string(c.signal).c_str())
                     + (c.tmpfile ? " O_TMPFILE" : " hidden name"));
        // The signal's number and a letter for the way make each folder's name unique: SIGTERM is
        // tried both ways and gets out15h and out15t.
        const fs::path out = folder("out" + std::to_string(c.signal) + (c.tmpfile ? "t" : "h"));
        for (int set = 0; set < 4; ++set)
            writeText(out / proposedFileName("grass", 4, set), "old");
        RunOptions options;
        options.faults = {"signal-" + std::to_string(c.signal)};
        if (!c.tmpfile)
            options.faults.push_back("no-tmpfile");
        const Outcome outcome = run({"convert", "--force", "--output-dir", out.string(), png.string()}, options);
        if (c.signal == SIGKILL) {
            // Nothing ends a killed run but the next one into the folder, which removes its temporaries.
            EXPECT_EQ(outcome.signal, SIGKILL);
            EXPECT_TRUE(hasHiddenTemporary(out));
            const Outcome next = run({"recover", out.string()});
            EXPECT_EQ(next.status, 0) << next.err;
            EXPECT_NE(next.out.find("removed 1 hidden folder of temporaries"), std::string::npos) << next.out;
        } else {
            // The program does not die of the signal but cleans up and exits with the status a
            // shell would show for it: 128 + 15 = 143 for SIGTERM.
            EXPECT_EQ(outcome.status, 128 + c.signal);
        }
        EXPECT_FALSE(hasHiddenTemporary(out));
        EXPECT_EQ(entries(out).size(), 4u);
        // Though --force was given, the four old files must still be there: an interrupted run may
        // not leave a mixture of old and new sets.
        for (int set = 0; set < 4; ++set)
            EXPECT_EQ(readText(out / proposedFileName("grass", 4, set)), "old");
    }
}

TEST_F(CliFiles, AFileSizeLimitFailsEachWriteAndTheBatchGoesOn)
{
    const fs::path first = picture("first.png", 96, 128, 1);
    const fs::path second = picture("second.png", 96, 128, 2);
    const fs::path out = folder("out");
    RunOptions options;
    options.fileSizeLimit = 4096;   // far below a tileset
    const Outcome outcome = run({"convert", "--output-dir", out.string(), first.string(), second.string()}, options);
    // A write past the limit also raises SIGXFSZ, which by default kills the program. No signal
    // here means that the run lives on, gets the error from the write and can go on to the second
    // picture.
    EXPECT_EQ(outcome.signal, 0) << "killed";
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, (out / "autotiles_first.tst").string() + ": cannot write (File too large); nothing of "
                               + first.string() + " was written\n" + (out / "autotiles_second.tst").string()
                               + ": cannot write (File too large); nothing of " + second.string() + " was written\n");
    EXPECT_TRUE(entries(out).empty());
}

TEST_F(CliFiles, AClosedStandardErrorStopsNothing)
{
    const fs::path out = folder("out");
    const fs::path good = picture("good.png", 96, 128);
    RunOptions options;
    options.closedStandardError = true;
    // The first input does not exist, so the run has a message to write and nowhere to write it.
    // That must neither stop the second picture nor hide the failure from the status.
    const Outcome outcome =
        run({"convert", "--output-dir", out.string(), path("missing.png").string(), good.string()}, options);
    EXPECT_EQ(outcome.signal, 0) << "killed";
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, (out / "autotiles_good.tst").string() + "\n");
}

TEST_F(CliFiles, ManyOutputFoldersNeedFewDescriptors)
{
    // Each picture written beside itself, in a folder of its own: more folders than descriptors, and
    // without a limit more folders in use at once than the run keeps open.
    constexpr int Folders = 150;
    std::vector<std::string> args{"convert"};
    for (int i = 0; i < Folders; ++i) {
        const std::string name = "in" + std::to_string(i);
        folder(name);
        args.push_back(picture(name + "/water.png", 96, 128, i).string());
    }
    // With 64 descriptors the run cannot hold the 150 folders open at once and has to close some
    // on the way. Without the limit it is free to hold more, and the result has to be the same.
    for (const std::optional<std::uint64_t> limit : {std::optional<std::uint64_t>(64), std::optional<std::uint64_t>()}) {
        SCOPED_TRACE(limit ? "64 descriptors" : "no limit");
        for (int i = 0; i < Folders; ++i)
            fs::remove(path("in" + std::to_string(i) + "/autotiles_water.tst"));
        RunOptions options;
        options.descriptorLimit = limit;
        const Outcome outcome = run(args, options);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(lines(outcome.out).size(), std::size_t(Folders));
        // Every picture's tileset beside it, and nothing else there.
        for (int i = 0; i < Folders; ++i) {
            const fs::path in = path("in" + std::to_string(i));
            EXPECT_EQ(entries(in), (std::vector<std::string>{"autotiles_water.tst", "water.png"})) << i;
            // Picks the folders 0, 37, 74, 111 and 148 for the full comparison, which converts the
            // picture again in the test. The names are checked in all 150.
            if (i % 37 == 0) {
                EXPECT_EQ(fileBytes(in / "autotiles_water.tst"), libraryTileset(in / "water.png", sfRpgMakerXP, 0));
            }
        }
    }
}

TEST_F(CliFiles, AMissingOutputFolderIsCreatedWithItsParents)
{
    const fs::path png = picture("grass.png", 96, 128);
    const fs::path out = path("new/deeper/out");
    const Outcome outcome = run({"convert", "--output-dir", out.string(), png.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, (out / "autotiles_grass.tst").string() + "\n");
    EXPECT_EQ(fileBytes(out / "autotiles_grass.tst"), libraryTileset(png, sfRpgMakerXP, 0));

    const fs::path file = textFile("plain-file", "x");
    const Outcome refused = run({"convert", "--output-dir", file.string(), png.string()});
    EXPECT_EQ(refused.status, 3);
    // Compares just the beginning of the message, up to the bracket; the system's reason after it
    // is left open.
    EXPECT_EQ(refused.err.rfind(file.string() + ": cannot create the folder (", 0), 0u) << refused.err;
}

TEST_F(CliFiles, AStandardOutputThatCannotBeWrittenIsReported)
{
    const fs::path png = picture("grass.png", 96, 128);
    struct Case {
        const char *what;
        std::string reason;
    };
    std::vector<Case> cases{{"closed pipe", "Broken pipe"}};
    const fs::path full = path("full-device");
    // A run that writes to this node gets "No space left on device", the second way in which the
    // listing can fail. Without root the closed pipe is tested alone and the test then counts as
    // skipped.
    const bool device = makeCharacterDevice(full, 1, 7);   // a full device of our own
    if (device)
        cases.push_back({"full device", "No space left on device"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = folder(std::string("out-") + c.what);
        RunOptions options;
        if (c.reason == "Broken pipe")
            options.closedStandardOutput = true;
        else
            options.standardOutput = full;
        const Outcome outcome = run({"convert", "--output-dir", out.string(), png.string()}, options);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.err, "tessaroll-cli: cannot write to standard output (" + c.reason + ")\n");
        // The tileset is in place although the run failed, since it is the listing that could not
        // be written and not the file. The status still has to say so, or a script reading the
        // list would take it as complete.
        EXPECT_EQ(entries(out), std::vector<std::string>{"autotiles_grass.tst"});
    }
    if (device)
        EXPECT_EQ(typeOf(full), mode_t(S_IFCHR));
    else
        GTEST_SKIP() << "the full device needs root; the closed pipe ran";
}

TEST_F(CliFiles, SizeIsRefusedFromTheHeaderBeforeDecoding)
{
    // Headers declaring 16384 x 16384 (a 768 MiB raster) over data that cannot be decoded at all: a
    // refusal by size (status 1) shows that nothing was decoded.
    std::vector<std::uint8_t> png = pngSignature();
    appendChunk(png, "IHDR", ihdrData(16384, 16384, 8, 6));
    // A zlib stream has 8 in the low four bits of its first byte, and 0xee has 14 there, so
    // decoding would fail at once, with another message than the refusal by size.
    appendChunk(png, "IDAT", std::vector<std::uint8_t>(32000, 0xee));
    std::string bmp = "BM";
    // Together with "BM" this makes the 14 bytes of a BMP file header. The 40 bytes of the info
    // header follow: 12 for its own size, the width and the height, 4 for one plane and 24 bits a
    // pixel, and 24 of zeros. The file ends there, without any pixels.
    bmp += std::string(12, '\0');
    const std::uint32_t info[] = {40, 16384, 16384};
    bmp.append(reinterpret_cast<const char *>(info), sizeof info);
    // Begins with a std::string so that each + appends a character, the zero bytes included; a
    // plain literal would be cut off at its first zero.
    bmp += std::string(1, '\x01') + '\0' + '\x18' + '\0' + std::string(24, '\0');
    const fs::path files[] = {textFile("huge.png", std::string(png.begin(), png.end())), textFile("huge.bmp", bmp)};
    for (const fs::path &file : files) {
        SCOPED_TRACE(file.string());
        const Outcome outcome = run({"convert", file.string()});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err.rfind(file.string() + ": a 16384x16384 picture fits no source layout", 0), 0u)
            << outcome.err;
        // Naming the format takes another way to the refusal, with a message of its own. The size
        // has to be checked before decoding there too.
        const Outcome chosen = run({"convert", "--format", "xp", file.string()});
        EXPECT_EQ(chosen.status, 1);
        EXPECT_NE(chosen.err.find("a 16384x16384 picture does not fit RPG Maker XP, which takes"), std::string::npos) << chosen.err;
    }
}

} // namespace
} // namespace tessaroll::clitest
