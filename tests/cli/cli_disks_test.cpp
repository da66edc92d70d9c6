// The converter writing onto the disks users carry and share: FAT, exFAT and NTFS, each as an image
// of the test's own mounted through FUSE (fusefat, exfat-fuse, ntfs-3g) and, where the kernel has the
// file system, by the kernel. On each, every picture is whole and byte for byte what a local disk
// gets, --force replaces, a file that is there refuses the picture without it, a run killed while it
// puts a picture in place is taken back by the next, and nothing is left beside the files. A disk
// that cannot be mounted here (no FUSE, not root, a tool missing) is skipped with the reason.
#include "cli_support.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

// A command of the shell, quiet; whether it succeeded.
bool shell(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// What the first line of a command prints.
std::string firstLineOf(const std::string &command)
{
    std::string line;
    if (std::FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        if (std::fgets(buffer, sizeof buffer, pipe))
            line = buffer;
        ::pclose(pipe);
    }
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

bool kernelHas(const std::string &fileSystem)
{
    std::ifstream known("/proc/filesystems");
    std::string line;
    while (std::getline(known, line)) {
        if (line.ends_with("\t" + fileSystem))
            return true;
    }
    return false;
}

// One disk: how its image is made and mounted, and what it needs.
struct Disk {
    const char *name;
    const char *make;              // the command that formats IMAGE
    const char *mount;             // the command that mounts IMAGE (or DEVICE, its loop device) on MOUNT
    std::vector<const char *> tools;
    bool loopDevice = false;       // mounted from a loop device, not from the image itself
    const char *kernelFileSystem = nullptr;   // a kernel mount: the file system it needs
};

const Disk Disks[] = {
    {"FAT through FUSE", "mkfs.vfat IMAGE", "fusefat -o rw+ IMAGE MOUNT", {"mkfs.vfat", "fusefat"}},
    {"exFAT through FUSE", "mkfs.exfat IMAGE", "mount.exfat-fuse DEVICE MOUNT", {"mkfs.exfat", "mount.exfat-fuse", "losetup"},
     true},
    {"NTFS through FUSE", "mkntfs -F -q -f IMAGE", "ntfs-3g IMAGE MOUNT", {"mkntfs", "ntfs-3g"}},
    {"FAT in the kernel", "mkfs.vfat IMAGE", "mount -t vfat -o loop IMAGE MOUNT", {"mkfs.vfat"}, false, "vfat"},
    {"exFAT in the kernel", "mkfs.exfat IMAGE", "mount -t exfat -o loop IMAGE MOUNT", {"mkfs.exfat"}, false, "exfat"},
    {"NTFS in the kernel", "mkntfs -F -q -f IMAGE", "mount -t ntfs3 -o loop IMAGE MOUNT", {"mkntfs"}, false, "ntfs3"},
};

std::string replaced(std::string text, const std::string &word, const std::string &by)
{
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

// A disk mounted for the life of the object; why not, when it could not be.
class Mounted {
public:
    Mounted(const Disk &disk, const fs::path &image, const fs::path &mount) : m_mount(mount)
    {
        if (::geteuid() != 0) {
            m_refusal = "mounting needs root";
            return;
        }
        if (disk.kernelFileSystem && !kernelHas(disk.kernelFileSystem)) {
            m_refusal = std::string("the kernel has no ") + disk.kernelFileSystem;
            return;
        }
        for (const char *tool : disk.tools) {
            if (!shell(std::string("command -v ") + tool)) {
                m_refusal = std::string("no ") + tool;
                return;
            }
        }
        fs::create_directories(mount);
        if (!shell("truncate -s 64M " + image.string()) || !shell(replaced(disk.make, "IMAGE", image.string()))) {
            m_refusal = "the image cannot be made";
            return;
        }
        std::string command = replaced(replaced(disk.mount, "IMAGE", image.string()), "MOUNT", mount.string());
        if (disk.loopDevice) {
            m_loop = firstLineOf("losetup -f --show " + image.string() + " 2>/dev/null");
            if (m_loop.empty()) {
                m_refusal = "no loop device";
                return;
            }
            command = replaced(command, "DEVICE", m_loop);
        }
        if (!shell(command)) {
            m_refusal = "it cannot be mounted here";
            return;
        }
        m_mounted = true;
    }
    ~Mounted()
    {
        if (m_mounted && ::umount2(m_mount.c_str(), 0) != 0)
            ::umount2(m_mount.c_str(), MNT_DETACH);
        if (!m_loop.empty())
            shell("losetup -d " + m_loop);
    }
    Mounted(const Mounted &) = delete;
    Mounted &operator=(const Mounted &) = delete;

    const std::string &refusal() const { return m_refusal; }

private:
    fs::path m_mount;
    std::string m_loop;
    std::string m_refusal;
    bool m_mounted = false;
};

class CliDisks : public CliFixture {};

TEST_F(CliDisks, EachDiskGetsEveryPictureWholeAndTakesBackAKilledRun)
{
    // An RPG Maker XP picture of four frames: 4 tilesets and 47 animated tiles.
    const fs::path water = picture("water.png", 384, 128, 1);
    const fs::path other = picture("other.png", 384, 128, 2);
    const fs::path local = folder("local");
    ASSERT_EQ(run({"convert", "--animate", "--quiet", "--output-dir", local.string(), water.string()}).status, 0);
    ASSERT_EQ(run({"convert", "--animate", "--quiet", "--output-dir", (local / "other").string(), other.string()}).status,
              0);
    const auto clean = filesIn(local / "other");
    fs::remove_all(local / "other");
    const auto expected = filesIn(local);
    ASSERT_EQ(expected.size(), 51u);
    const auto otherExpected = clean;

    int serial = 0;
    int mounted = 0;
    for (const Disk &disk : Disks) {
        SCOPED_TRACE(disk.name);
        const fs::path mount = path("mount" + std::to_string(serial));
        const Mounted on(disk, path("image" + std::to_string(serial++)), mount);
        if (!on.refusal().empty()) {
            std::printf("[ SKIPPED  ] %s: %s\n", disk.name, on.refusal().c_str());
            continue;
        }
        ++mounted;
        const std::vector<std::string> convert{"convert", "--animate", "--quiet", "--output-dir", mount.string(),
                                               water.string()};
        Outcome outcome = run(convert);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(filesIn(mount), expected);

        // Without --force the picture is refused whole; with it, every file is replaced.
        outcome = run(convert);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_NE(outcome.err.find("exists; use --force to replace it"), std::string::npos) << outcome.err;
        std::vector<std::string> force = convert;
        force.push_back("--force");
        outcome = run(force);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(filesIn(mount), expected);

        // One file of its own, replaced: a disk without permissions has none to keep.
        const fs::path one = mount / "one.tst";
        ASSERT_EQ(run({"convert", "--set", "1", "-o", one.string(), water.string()}).status, 0);
        outcome = run({"convert", "--set", "2", "-o", one.string(), "--force", water.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(fileBytes(one), expected.at("autotiles_water-f2.tst"));
        fs::remove(one);

        // Killed at the twentieth link or rename of a new picture (some files named, the rest not:
        // how many, the disk's calls tell), then run again: the next run takes back what was named
        // and writes the picture whole.
        const fs::path second = mount / "other";
        fs::create_directories(second);
        RunOptions kill;
        kill.faults = {"kill-at-put-20"};
        const std::vector<std::string> convertOther{"convert", "--animate", "--quiet", "--output-dir", second.string(),
                                                    other.string()};
        outcome = run(convertOther, kill);
        EXPECT_EQ(outcome.signal, SIGKILL);
        outcome = run(convertOther);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(lines(outcome.err).size(), 2u) << outcome.err;
        const std::size_t took = outcome.err.find(": took back ");
        ASSERT_NE(took, std::string::npos) << outcome.err;
        const int named = std::atoi(outcome.err.c_str() + took + 12);
        EXPECT_TRUE(named >= 1 && named < 51) << outcome.err;
        EXPECT_NE(outcome.err.find("removed 1 hidden folder of temporaries"), std::string::npos) << outcome.err;
        EXPECT_EQ(filesIn(second), otherExpected);
        fs::remove_all(second);
        EXPECT_EQ(entries(mount).size(), expected.size()) << "nothing is left beside the files";
    }
    if (mounted == 0)
        GTEST_SKIP() << "no disk could be mounted here";
}

} // namespace
} // namespace tessaroll::clitest
