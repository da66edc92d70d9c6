/*
 * Finds out what an output name leads to, decides from that whether a file may go there, and words
 * the refusals and failures. The mode bits and link chain of a path become a TargetNode, on which
 * both the check of a file to be put in place and the choice for a single -o name rest. For -o the
 * choice comes first, and writeOutside() then carries out the ways that put no file in place.
 * Nothing is remembered between calls, so an answer holds for the moment of asking, and the node
 * is checked again once it is open.
 */
#include "output_target.h"

#include "cli/standard_output.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tessaroll::cli {

namespace fs = std::filesystem;

namespace {

// The folder a path names its last part in: "a/b" is "a", "/b" is "/", "b" is ".".
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at 0 is the root itself; substr(0, 0) would give an empty name instead of "/".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Asks about the folder, not the path, because statfs() follows links: for /proc/self/fd/1 it
// would report the file system of the open file rather than /proc. A folder that cannot be
// examined counts as outside /proc.
bool inProc(const std::string &path)
{
    struct statfs system {};
    return ::statfs(folderOf(path).c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Whether `path` is in /proc, or a chain of symbolic links from it passes through /proc.
bool leadsThroughProc(std::string path)
{
    // As many links as the system follows in one path.
    for (int hop = 0; hop <= 40; ++hop) {
        // Tested before each link is followed: /dev/stdout itself lies in /dev, but its target
        // /proc/self/fd/1 is caught on the next hop.
        if (inProc(path))
            return true;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return false;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        // readlink() neither ends the text with a null nor reports that it was cut, so a target
        // that fills the whole buffer may be incomplete and is not followed.
        if (length <= 0 || std::size_t(length) == sizeof target)
            return false;
        const std::string next(target, std::size_t(length));
        // A relative target counts from the folder that holds the link: "a/b" linking to "c"
        // continues at "a/c".
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    return false;
}

// Expects a mode from which links have been resolved, since whatever matches no test is taken for
// a socket.
TargetNode::Kind kindOf(mode_t mode)
{
    using Kind = TargetNode::Kind;
    if (S_ISREG(mode))
        return Kind::RegularFile;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISCHR(mode))
        return Kind::CharacterDevice;
    if (S_ISBLK(mode))
        return Kind::BlockDevice;
    if (S_ISFIFO(mode))
        return Kind::Fifo;
    return Kind::Socket;
}

std::string_view kindText(TargetNode::Kind kind)
{
    switch (kind) {
    case TargetNode::Kind::Nothing:
        return "nothing";
    case TargetNode::Kind::RegularFile:
        return "a file";
    case TargetNode::Kind::Folder:
        return "a folder";
    case TargetNode::Kind::CharacterDevice:
        return "a character device";
    case TargetNode::Kind::BlockDevice:
        return "a block device";
    case TargetNode::Kind::Fifo:
        return "a FIFO";
    case TargetNode::Kind::Socket:
        break;
    }
    return "a socket";
}

// "out/x.tst is a FIFO; not replaced", "/dev/stdout leads through /proc to a file; not replaced".
std::string notReplaced(const std::string &path, const TargetNode &node)
{
    if (node.throughProc)
        return path + " leads through /proc to " + std::string(kindText(node.kind)) + "; not replaced";
    return path + " is " + (node.link ? "a link to " : "") + std::string(kindText(node.kind)) + "; not replaced";
}

} // namespace

TargetNode targetNodeAt(const std::string &path)
{
    TargetNode node;
    node.throughProc = leadsThroughProc(path);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return node;
    node.link = S_ISLNK(status.st_mode);
    // stat() overwrites the link's own mode with that of its end. When it fails, kind stays
    // Nothing while link is already set, so a link that leads nowhere still takes a file unless it
    // passes through /proc.
    if (node.link && ::stat(path.c_str(), &status) != 0)
        return node;
    node.kind = kindOf(status.st_mode);
    return node;
}

std::string targetRefusal(const AtomicFile &target, bool force)
{
    switch (target.state()) {
    case TargetState::Free:
        return {};
    case TargetState::RegularFile:
        // A link is replaced as a name only when it leads to a regular file, or nowhere.
        if (target.isLink()) {
            if (const TargetNode node = targetNodeAt(target.path()); !node.takesFile())
                return notReplaced(target.path(), node);
        }
        // The one state in which --force changes the answer; the link check above comes first, so
        // force cannot override it.
        return force ? std::string() : target.path() + " exists; use --force to replace it";
    case TargetState::NotRegular:
        return notReplaced(target.path(), targetNodeAt(target.path()));
    case TargetState::Input:
        return target.path() + " is an input of this run; not replaced";
    case TargetState::Unreachable:
        break;
    }
    return "cannot create " + target.path() + " (" + target.refusal() + ")";
}

// The order of the tests matters: devices and FIFOs are accepted before takesFile() is asked,
// which would turn down those reached through /proc. So /dev/stdout works when it is a pipe, but
// is refused when standard output is redirected to a regular file.
OutputChoice chooseOutput(const std::string &output)
{
    using Kind = TargetNode::Kind;
    if (output == "-")
        return {OutputChoice::Way::StandardOutput, {}};
    const TargetNode node = targetNodeAt(output);
    if (node.kind == Kind::CharacterDevice || node.kind == Kind::Fifo) {
        // Standard output by another name (/dev/stdout to a pipe or a terminal) is standard output,
        // where the picture goes without the listing after it.
        struct stat named {};
        struct stat standard {};
        if (::stat(output.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0
            && named.st_dev == standard.st_dev && named.st_ino == standard.st_ino && named.st_rdev == standard.st_rdev)
            return {OutputChoice::Way::StandardOutput, {}};
        return {OutputChoice::Way::IntoNode, {}};
    }
    if (node.takesFile())
        return {};
    // One of the standard streams by its name in /dev or /proc, or a socket: "-" is the way there.
    const bool stream = node.throughProc || node.kind == Kind::Socket;
    return {OutputChoice::Way::Refused,
            notReplaced(output, node) + (stream ? " (-o - writes to standard output)" : "")};
}

std::string writeOutside(const OutputChoice &choice, const std::string &output, std::span<const std::uint8_t> bytes,
                         std::ostream &out)
{
    // An empty result here does not mean that the bytes arrived; a failure stays with the stream.
    if (choice.way == OutputChoice::Way::StandardOutput) {
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        return {};
    }
    // A FIFO waits here for its reader, as it does for cp.
    const int descriptor = ::open(output.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return "cannot open (" + std::generic_category().message(errno) + ")";
    struct stat status {};
    // Examines the opened descriptor rather than the name, which may have come to mean something
    // else since the choice was made. Without O_CREAT and O_TRUNC, a regular file found here has
    // not been changed.
    if (::fstat(descriptor, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
        ::close(descriptor);
        return "is no longer a device or FIFO; not written";
    }
    int error = 0;
    {
        // The inner block ends the buffer before its descriptor is closed. Results of the two
        // calls are not tested, as error() is read after both.
        DescriptorBuffer buffer(descriptor);
        buffer.sputn(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        buffer.pubsync();
        error = buffer.error();
    }
    // The first failure is the one reported, so an error from close() counts only after a clean
    // write. EINTR is passed over because Linux has released the descriptor by then.
    if (::close(descriptor) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error == 0 ? std::string() : "cannot write (" + std::generic_category().message(error) + ")";
}

std::string groupFailureText(const WriteError &error, const std::string &input)
{
    std::string text = error.path() + ": cannot " + std::string(writeStepText(error.step()));
    if (!error.reason().empty())
        text += " (" + error.reason() + ")";
    if (error.left().empty())
        return text + "; nothing of " + input + " was written";
    const std::vector<std::string> &left = error.left();
    std::string named;
    // Names at most three files: two give "a and b", three "a, b and c", and five "a, b, c", to
    // which " and 2 more" is added below.
    for (std::size_t i = 0; i < left.size() && i < 3; ++i)
        named += (i == 0 ? "" : i + 1 == left.size() ? " and " : ", ") + left[i];
    if (left.size() > 3)
        named += " and " + std::to_string(left.size() - 3) + " more";
    const std::string folder = fs::path(error.keptIn()).parent_path().string();
    return text + "; " + std::to_string(left.size()) + (left.size() == 1 ? " file" : " files") + " of " + input
           + " could not be taken back (" + named + ": " + error.leftReason()
           + "): what takes them back is kept in " + error.keptIn() + " for the next run into "
           + (folder.empty() ? "." : folder);
}

} // namespace tessaroll::cli
