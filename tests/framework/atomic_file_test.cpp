/*
 * Checks AtomicFile, which writes through Stream() and replaces its target only on Commit(), and
 * WritePng, which writes through it. Cases cover a commit replacing the whole file, an abandoned
 * write, permissions kept on replace and taken from the umask for a new file, symbolic links
 * replaced rather than written through, and files the user may not write. UnfinishedWrite runs a
 * writing child process with unnamed files unavailable, so its named temporary can be found by
 * TemporaryOf, ended by a signal or left stale by SIGKILL. The last test checks which stale
 * temporaries a later write removes and which it keeps.
 */
#include "framework/atomic_file.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/png/png_writer.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/unprivileged.h"

// The POSIX list of this process's environment variables, copied into the child's environment
// below.
extern char** environ;

namespace orvessa::framework {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempFolder;
using test::TreeEntries;
using Names = std::vector<std::string>;

TEST(AtomicFileTest, CommitReplacesTheTargetWhole) {
  TempFolder temp;
  auto target = temp.WriteFile("out.png", "an earlier and longer file");
  AtomicFile file(target);
  ASSERT_TRUE(file.IsOpen());
  std::fputs("new", file.Stream());
  EXPECT_EQ(ReadFileBytes(target), "an earlier and longer file") << "untouched until commit";
  EXPECT_EQ(TreeEntries(temp.Path()), Names{"out.png"})
      << "the file being written has no name a kill could leave behind";
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(TreeEntries(temp.Path()), Names{"out.png"});
}

TEST(AtomicFileTest, AbandonedWriteLeavesTheEarlierFileAndNoTemporary) {
  TempFolder temp;
  auto target = temp.WriteFile("out.png", "earlier");
  {
    // Leaving this block destroys file without Commit, which must discard what was written.
    AtomicFile file(target);
    ASSERT_TRUE(file.IsOpen());
    std::fputs("half", file.Stream());
  }
  EXPECT_EQ(ReadFileBytes(target), "earlier");
  EXPECT_EQ(TreeEntries(temp.Path()), Names{"out.png"});
}

TEST(AtomicFileTest, MissingFolderCannotBeOpened) {
  TempFolder temp;
  AtomicFile file(temp / "no such folder/out.png");
  EXPECT_FALSE(file.IsOpen());
  // Commit on a file that never opened reports false rather than creating anything.
  EXPECT_FALSE(file.Commit());
}

// What replaces a file is checked through the atomic writer itself and through a picture writer
// built on it.
struct Writer {
  const char* name;
  bool (*write)(const fs::path& target);
  // Tells whether the bytes read back are those this writer writes.
  bool (*wrote)(const std::string& bytes);
};

const Writer kWriters[] = {
    {"atomic file",
     [](const fs::path& target) {
       AtomicFile file(target);
       // Each step short-circuits, so a failed open skips both writing and Commit.
       return file.IsOpen() && std::fputs("new", file.Stream()) >= 0 && file.Commit();
     },
     [](const std::string& bytes) { return bytes == "new"; }},
    {"PNG writer",
     [](const fs::path& target) { return WritePng(test::DrawTestPicture(3, 2), target); },
     [](const std::string& bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }},
};

mode_t Permissions(const fs::path& file) {
  struct stat status {};
  // st_mode & 07777 keeps the permission, set-id and sticky bits and drops the file type; a failed
  // stat gives 0, which none of the modes tested equals.
  return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class UmaskFor {
 public:
  // umask returns the mask it replaces, restored on destruction so later tests run under the mask
  // they started with.
  explicit UmaskFor(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskFor() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(AtomicFileTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUmasks) {
  // With umask 027 a new file gets 0666 & ~027 = 0640, the value checked for "new" below.
  const UmaskFor umask(027);
  std::vector<mode_t> modes = {0600, 0640, 0604, 0755, 04755};
  // Root may write a read-only file; it stays read-only for everyone else.
  if (::geteuid() == 0) modes.push_back(0444);
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempFolder temp;
    for (const mode_t mode : modes) {
      SCOPED_TRACE(mode);
      // WriteFile runs again for each mode, so every round starts from an "earlier" file.
      const fs::path file = temp.WriteFile("out", "earlier");
      ASSERT_EQ(::chmod(file.c_str(), mode), 0);
      ASSERT_TRUE(writer.write(file));
      EXPECT_TRUE(writer.wrote(ReadFileBytes(file)));
      // 04755 comes back as 0755, since mode & 0777 drops the set-user-id bit; the other modes
      // must come back unchanged.
      EXPECT_EQ(Permissions(file), mode & 0777) << "the set-id bits are not passed on";
    }
    ASSERT_TRUE(writer.write(temp / "new"));
    EXPECT_EQ(Permissions(temp / "new"), 0640u);
    // Only the two target names remain, so neither writer left a temporary.
    EXPECT_EQ(TreeEntries(temp.Path()), (Names{"new", "out"}));
  }
}

TEST(AtomicFileTest, ASymbolicLinkWrittenToIsReplacedAndWhatItNamesStays) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link, what it names
  } cases[] = {
      {"link to a file", {{"link", "file"}}},
      {"link to a link to a file in a subfolder", {{"link", "hop"}, {"hop", "sub/file"}}},
      {"link to a file that is not there yet", {{"link", "sub/new"}}},
      {"link into a missing folder", {{"link", "missing/new"}}},
      {"loop of links", {{"link", "hop"}, {"hop", "link"}}},
  };
  for (const Writer& writer : kWriters) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
      TempFolder temp;
      temp.WriteFile("file", "earlier");
      temp.WriteFile("sub/file", "earlier");
      // Each link stores the relative name as given, resolved against temp, so hop reaches
      // sub/file.
      for (const auto& [link, named] : c.links) fs::create_symlink(named, temp / link);
      const Names before = TreeEntries(temp.Path());

      // The umask is set after setup, so 0640 is what a new file at link gets, whatever the link
      // or its target had.
      const UmaskFor umask(027);
      EXPECT_TRUE(writer.write(temp / "link"));
      // symlink_status looks at link itself, not what it names, so this checks link is no longer a
      // symbolic link.
      EXPECT_FALSE(fs::is_symlink(fs::symlink_status(temp / "link")));
      EXPECT_TRUE(writer.wrote(ReadFileBytes(temp / "link")));
      EXPECT_EQ(Permissions(temp / "link"), 0640u) << "a new file's permissions, not a link's";
      EXPECT_EQ(ReadFileBytes(temp / "file"), "earlier");
      EXPECT_EQ(ReadFileBytes(temp / "sub/file"), "earlier");
      for (const auto& [link, named] : c.links) {
        // Only link is replaced; every further hop must still name what it named.
        if (std::string(link) != "link") {
          EXPECT_EQ(fs::read_symlink(temp / link), named);
        }
      }
      // The replaced link keeps its name and nothing appears at names the links pointed to, such
      // as sub/new or missing/new, so the listing is unchanged.
      EXPECT_EQ(TreeEntries(temp.Path()), before) << "nothing else made, no temporary left";
    }
  }
}

// Run as an ordinary user even in CI, where the tests run as root: root may write any file.
TEST(AtomicFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    // Declared before temp, so temp is made and removed while user is in effect.
    const test::OrdinaryUser user;
    TempFolder temp;
    const fs::path locked = temp.WriteFile("locked", "earlier");
    const fs::path open = temp.WriteFile("open", "earlier");
    // Only locked becomes read-only; the folder stays writable, as the open case shows.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    fs::create_symlink("locked", temp / "link");

    EXPECT_FALSE(writer.write(locked));
    EXPECT_TRUE(writer.write(open)) << "the folder itself may be written";
    // Replacing the link needs a writable folder, not a writable locked.
    EXPECT_TRUE(writer.write(temp / "link")) << "a link is replaced, not written through";
    EXPECT_EQ(ReadFileBytes(locked), "earlier");
    EXPECT_EQ(Permissions(locked), 0444u);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(temp / "link")));
    EXPECT_TRUE(writer.wrote(ReadFileBytes(open)));
    EXPECT_TRUE(writer.wrote(ReadFileBytes(temp / "link")));
    // Exactly the three names remain: no temporary, and nothing was made through the link.
    EXPECT_EQ(TreeEntries(temp.Path()), (Names{"link", "locked", "open"}));
  }
}

// Starts a writer in a child process where unnamed files are unavailable; it holds its write
// open until a signal ends it.
class UnfinishedWrite {
 public:
  explicit UnfinishedWrite(const fs::path& target) {
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    // The preload makes unnamed files unavailable in the child, so the named temporary is used;
    // the ASAN_OPTIONS entry turns off AddressSanitizer's link-order check, which would object to
    // a library preloaded ahead of its runtime.
    std::vector<std::string> environment = {std::string("LD_PRELOAD=") + ORVESSA_NO_UNNAMED_FILES,
                                            "ASAN_OPTIONS=verify_asan_link_order=0"};
    // Inherited LD_PRELOAD and ASAN_OPTIONS entries are dropped, so the two set above are the only
    // ones the child sees.
    for (char** variable = environ; *variable; ++variable) {
      if (!std::string(*variable).starts_with("LD_PRELOAD=") &&
          !std::string(*variable).starts_with("ASAN_OPTIONS=")) {
        environment.emplace_back(*variable);
      }
    }
    // envp points into environment's strings, so those must stay alive until posix_spawn returns.
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = ORVESSA_UNFINISHED_WRITE;
    std::string argument = target.native();
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The child takes the signals with their default actions, whatever this process does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, handled;
    sigemptyset(&none);
    sigemptyset(&handled);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, signal);
    // A signal ignored in this process would stay ignored across exec, so the three signals are
    // reset to their defaults and none is blocked; the child can then install its own handlers.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &handled);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    if (::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe[1]);
    // The parent keeps only the read end; with its own write end closed, a read sees end of file
    // once the child exits.
    output_ = pipe[0];
  }
  // A child still running is killed and reaped, so none outlives the test; EndWith has already set
  // pid_ to -1 for a child it ended.
  ~UnfinishedWrite() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
  }

  pid_t Pid() const { return pid_; }

  // True once the child says it is writing; false when it ended or stayed silent for 10 s.
  bool Writing() {
    std::string said;
    char byte = 0;
    pollfd ready{output_, POLLIN, 0};
    // Reads one byte at a time until a newline, end of file, a failed read or 10 s without data; a
    // child that ends early leaves said short of "writing".
    while (::poll(&ready, 1, 10'000) == 1 && ::read(output_, &byte, 1) == 1 && byte != '\n') {
      said += byte;
    }
    return said == "writing";
  }

  // How the child ended after the signal.
  int EndWith(int signal) {
    int status = 0;
    ::kill(pid_, signal);
    ::waitpid(pid_, &status, 0);
    // pid_ -1 keeps the destructor from signalling a reaped pid, which could by then name another
    // process.
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// The hidden temporary that the process of that pid is writing in the folder; empty when none.
std::string TemporaryOf(const fs::path& folder, pid_t pid) {
  // For pid 4242 the mark is "-4242-0.part", which matches a temporary ending in that pid and
  // counter.
  const std::string mark = "-" + std::to_string(pid) + "-0.part";
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().native();
    if (name.starts_with(".orvessa-") && name.ends_with(mark)) return name;
  }
  return {};
}

TEST(AtomicFileTest, ASignalRemovesTheTemporaryOfAWriteItEnds) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempFolder temp;
    const fs::path target = temp.WriteFile("out.png", "earlier");
    UnfinishedWrite child(target);
    ASSERT_GT(child.Pid(), 0);
    // The child prints "writing" only after it has begun writing, so waiting for it lets the
    // folder be listed with the temporary in place.
    ASSERT_TRUE(child.Writing());
    const std::string temporary = TemporaryOf(temp.Path(), child.Pid());
    ASSERT_EQ(TreeEntries(temp.Path()), (Names{temporary, "out.png"}))
        << "the fallback for file systems without unnamed files is in use";
    // The child's partial data is in the named temporary, while out.png still holds "earlier".
    EXPECT_EQ(ReadFileBytes(temp / temporary), "half a picture");

    const int status = child.EndWith(signal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "ended by the signal itself, as without the clean-up";
    // The signal removed the temporary and left the target untouched.
    EXPECT_EQ(TreeEntries(temp.Path()), Names{"out.png"});
    EXPECT_EQ(ReadFileBytes(target), "earlier");
  }
}

pid_t PidOfAnEndedProcess() {
  // The child exits at once and is reaped, so its pid names no process here unless the system
  // reuses it.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Temporaries of real writes, one killed where no handler runs (SIGKILL) and one still being
// written, which is also shown as another pid namespace would show it: its pid one that here is
// no process.
TEST(AtomicFileTest, AWriteRemovesOnlyTheTemporariesThatEndedWritesOfThisHostLeft) {
  TempFolder temp;
  // running stays in its write for the whole test; killed is ended inside the block by SIGKILL,
  // which no handler sees, so its temporary stays.
  UnfinishedWrite running(temp / "running.png");
  ASSERT_TRUE(running.Writing());
  std::string stale;
  {
    UnfinishedWrite killed(temp / "killed.png");
    ASSERT_TRUE(killed.Writing());
    stale = TemporaryOf(temp.Path(), killed.Pid());
    killed.EndWith(SIGKILL);
  }
  ASSERT_TRUE(fs::exists(temp / stale)) << "left behind by the kill";
  const std::string ended = std::to_string(PidOfAnEndedProcess());
  const std::string runningPid = std::to_string(running.Pid());
  std::string live = TemporaryOf(temp.Path(), running.Pid());
  ASSERT_FALSE(live.empty());
  // Puts the ended pid in place of running's pid at the end of live's name, giving a temporary
  // still being written whose pid here names no process.
  const std::string elsewhere = live.substr(0, live.rfind(runningPid)) + ended + "-0.part";
  fs::rename(temp / live, temp / elsewhere);

  const std::string form = stale.substr(0, stale.rfind('-'));  // ".orvessa-<host>-<pid>"
  // Each name differs from the stale temporary's form in one way: no host part, a number that is
  // no live pid, another host, text after .part, an empty or non-digit counter, a prefix, or a
  // subfolder.
  const Names kept = {
      ".orvessa-" + ended + "-0.part",  // a user's file named like an older temporary
      ".orvessa-999999-0.part",
      ".orvessa-0123456789abcdef-" + ended + "-0.part",  // another host's
      form + "-0.part.png",
      form + "-.part",
      form + "-x.part",
      "x" + form + "-0.part",
      "sub/" + stale,
  };
  for (const std::string& name : kept) temp.WriteFile(name, "kept");
  // A folder and a symbolic link with temporary-like names must survive as well.
  fs::create_directory(temp / (form + "-1.part"));
  fs::create_symlink("elsewhere", temp / (form + "-3.part"));
  // The expected listing after the write: everything now present except stale, plus out.png.
  Names expected = TreeEntries(temp.Path());
  std::erase(expected, stale);
  expected.push_back("out.png");
  // push_back puts out.png last, so the list is sorted again before it is compared with
  // TreeEntries.
  std::sort(expected.begin(), expected.end());

  // This one PNG write is what triggers the removal checked next.
  ASSERT_TRUE(WritePng(test::DrawTestPicture(3, 2), temp / "out.png"));
  EXPECT_EQ(TreeEntries(temp.Path()), expected);
  EXPECT_EQ(ReadFileBytes(temp / elsewhere), "half a picture") << "the live write's temporary";
}

}  // namespace
}  // namespace orvessa::framework
