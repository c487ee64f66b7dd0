// The client of openMSX's control socket without an openMSX: the XML of the
// protocol, the mode names, finding the socket, and a stand-in server on a
// Unix socket of the test's own that answers, refuses, closes or stays
// silent. (tests/openmsx.sh runs the transfers against a real openMSX.)
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <thread>

#include "convert/decode.h"
#include "convert/openmsx.h"
#include "tests/env_var.h"
#include "tests/temp_dirs.h"

namespace fs = std::filesystem;

namespace {

using testenv::EnvVar;

int ListenOn(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    ADD_FAILURE() << "cannot listen on " << path << ": " << std::strerror(errno);
  }
  return fd;
}

// What the stand-in says to a command: the raw bytes to send back, or
// nothing at all (it then stays silent until the client goes).
using Answer = std::function<std::optional<std::string>(const std::string& command)>;

// One connection served on its own thread; every command the client sent
// (as text, unescaped) is kept.
class FakeOpenMsx {
 public:
  FakeOpenMsx(const std::string& path, Answer answer) : listen_fd_(ListenOn(path)), answer_(std::move(answer)) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeOpenMsx() {
    Wait();
    close(listen_fd_);
  }
  // Until the client has gone and the server is done.
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }
  std::vector<std::string> commands;
  std::string opening;  // what came before the first command

 private:
  void Serve() {
    // The waits are bounds against a broken test, not measurements.
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) return;
    const int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) return;
    Send(fd, "<openmsx-output>\n");
    std::string in;
    char buf[65536];
    bool silent = false;
    for (;;) {
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 20000) <= 0) break;
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      for (size_t begin, end; !silent && (begin = in.find("<command>")) != std::string::npos &&
                              (end = in.find("</command>", begin)) != std::string::npos;) {
        if (commands.empty()) opening = in.substr(0, begin);
        commands.push_back(conv::XmlUnescape(in.substr(begin + 9, end - begin - 9)));
        in.erase(0, end + 10);
        const std::optional<std::string> reply = answer_(commands.back());
        if (!reply) {
          silent = true;
        } else if (*reply == "CLOSE") {
          close(fd);
          return;
        } else {
          Send(fd, *reply);
        }
      }
    }
    close(fd);
  }
  static void Send(int fd, const std::string& s) {
    for (size_t done = 0; done < s.size();) {
      const ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  int listen_fd_;
  Answer answer_;
  std::thread thread_;
};

std::string Ok(const std::string& text) { return "<reply result=\"ok\">" + conv::XmlEscape(text) + "</reply>\n"; }

class OpenMsxClientTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testpc::MakeTempDir("piq-openmsx"); }
  void TearDown() override { testpc::RemoveTempDir(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST(OpenMsxXml, EscapesAndUnescapes) {
  EXPECT_EQ(conv::XmlEscape("if {$a < 1 && $b > 2} {}"), "if {$a &lt; 1 &amp;&amp; $b &gt; 2} {}");
  struct Case {
    const char* xml;
    const char* text;
  } cases[] = {
      {"wrong # args: should be &quot;reg name ?val?&quot;&#x0a;", "wrong # args: should be \"reg name ?val?\"\n"},
      {"&lt;&gt;&amp;&apos;&#9;&#65;&#x42;", "<>&'\tAB"},
      {"&#xe9;", "\xC3\xA9"},                      // é as UTF-8
      {"a & b; &unknown; &#xZZ; &#0;", "a & b; &unknown; &#xZZ; &#0;"},  // left as they are
      {"no entity at the end &amp", "no entity at the end &amp"},
  };
  for (const Case& c : cases) EXPECT_EQ(conv::XmlUnescape(c.xml), c.text) << c.xml;
}

TEST(OpenMsxXml, TakesRepliesInOrderPastLogsAndUpdates) {
  std::string buffer =
      "<openmsx-output>\n<log level=\"info\">Screen saved to a&lt;reply&gt;.png</log>\n"
      "<update type=\"status\" name=\"paused\">true</update>\n"
      "<reply result=\"ok\">MSX2</reply>\n<reply result=\"nok\">invalid command name &quot;x&quot;&#x0a;</reply>\n"
      "<reply result=\"ok\"/>\n<reply result=\"ok\">partial";
  bool ok = false;
  std::string text;
  ASSERT_TRUE(conv::TakeOpenMsxReply(buffer, ok, text));
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "MSX2");
  ASSERT_TRUE(conv::TakeOpenMsxReply(buffer, ok, text));
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "invalid command name \"x\"\n");
  ASSERT_TRUE(conv::TakeOpenMsxReply(buffer, ok, text));
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "");
  // The last one is not complete: nothing is taken, nothing is lost.
  const std::string rest = buffer;
  EXPECT_FALSE(conv::TakeOpenMsxReply(buffer, ok, text));
  EXPECT_EQ(buffer, rest);
  buffer += "</reply>";
  ASSERT_TRUE(conv::TakeOpenMsxReply(buffer, ok, text));
  EXPECT_EQ(text, "partial");
  EXPECT_EQ(buffer, "");
  // A reply cut inside its opening tag waits for the rest.
  buffer = "<reply result=\"o";
  EXPECT_FALSE(conv::TakeOpenMsxReply(buffer, ok, text));
  buffer = "<rep";
  EXPECT_FALSE(conv::TakeOpenMsxReply(buffer, ok, text));
}

TEST(OpenMsxModes, NamesEveryModeByItsRegisters) {
  // R#0, R#1 and R#25 as MSX-BASIC's SCREEN leaves them (R#1 with display
  // and interrupt bits set, which must not count).
  struct Case {
    uint8_t r0, r1, r25;
    const char* name;
  } cases[] = {
      {0x00, 0x70, 0x00, "screen 0 (TEXT 1, 40 columns)"},
      {0x04, 0x70, 0x00, "screen 0 (TEXT 2, 80 columns)"},
      {0x00, 0x60, 0x00, "screen 1 (GRAPHIC 1)"},
      {0x02, 0x62, 0x00, "screen 2 (GRAPHIC 2)"},
      {0x00, 0x68, 0x00, "screen 3 (MULTICOLOR)"},
      {0x04, 0x62, 0x00, "screen 4 (GRAPHIC 3)"},
      {0x06, 0x62, 0x00, "screen 5 (GRAPHIC 4)"},
      {0x07, 0x40, 0x00, "screen 5 (GRAPHIC 4)"},  // with the external video bit
      {0x06, 0x60, 0x18, "screen 5 (GRAPHIC 4)"},  // YJK applies to GRAPHIC 7 only
      {0x08, 0x62, 0x00, "screen 6 (GRAPHIC 5)"},
      {0x0A, 0x62, 0x00, "screen 7 (GRAPHIC 6)"},
      {0x0E, 0x62, 0x00, "screen 8 (GRAPHIC 7)"},
      {0x0E, 0x62, 0x08, "screen 12 (YJK)"},
      {0x0E, 0x62, 0x18, "screen 10 or 11 (YJK with YAE)"},
      {0x0C, 0x60, 0x00, "no defined mode (R#0 = 0Ch, R#1 = 60h)"},
      {0x06, 0x70, 0x00, "no defined mode (R#0 = 06h, R#1 = 70h)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conv::ScreenModeName(c.r0, c.r1, c.r25), c.name) << int(c.r0) << " " << int(c.r1);
    EXPECT_EQ(conv::IsScreen5Mode(c.r0, c.r1), std::string(c.name).rfind("screen 5", 0) == 0) << c.name;
  }
}

TEST_F(OpenMsxClientTest, FindsTheOneOpenMsxRunningAndNamesSeveral) {
  EnvVar tmpdir("TMPDIR", dir_.c_str());
  const std::string sockets = conv::OpenMsxSocketDir();
  ASSERT_EQ(fs::path(sockets).parent_path(), dir_);
  ASSERT_EQ(fs::path(sockets).filename().string().rfind("openmsx-", 0), 0u);

  std::string path, error;
  EXPECT_FALSE(conv::FindOpenMsxSocket(path, error));
  EXPECT_EQ(error, "no openMSX is running (no socket in " + sockets + ")");

  // A process that has ended: its socket is left over, no candidate.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  fs::create_directories(sockets);
  for (const std::string& name : {"socket." + std::to_string(child), std::string("socket.x1"), std::string("socket."),
                                 std::string("other.1")}) {
    std::ofstream(fs::path(sockets) / name) << "";
  }
  error.clear();
  EXPECT_FALSE(conv::FindOpenMsxSocket(path, error));
  EXPECT_EQ(error.rfind("no openMSX is running", 0), 0u) << error;

  const std::string ours = sockets + "/socket." + std::to_string(getpid());
  std::ofstream(ours) << "";
  ASSERT_TRUE(conv::FindOpenMsxSocket(path, error)) << error;
  EXPECT_EQ(path, ours);

  const std::string parent = sockets + "/socket." + std::to_string(getppid());
  std::ofstream(parent) << "";
  path.clear();
  EXPECT_FALSE(conv::FindOpenMsxSocket(path, error));
  EXPECT_NE(error.find("several openMSX are running"), std::string::npos) << error;
  EXPECT_NE(error.find(ours), std::string::npos) << error;
  EXPECT_NE(error.find(parent), std::string::npos) << error;

  // A socket named is taken as it is.
  path = "/some/socket";
  EXPECT_TRUE(conv::FindOpenMsxSocket(path, error));
  EXPECT_EQ(path, "/some/socket");
}

TEST_F(OpenMsxClientTest, TheSocketDirectoryFollowsTmpdirTmpAndTemp) {
  struct Case {
    const char *tmpdir, *tmp, *temp, *base;
  } cases[] = {
      {"/a", "/b", "/c", "/a"}, {nullptr, "/b", "/c", "/b"}, {"", "/b/", "/c", "/b"},
      {nullptr, nullptr, "/c", "/c"}, {nullptr, nullptr, nullptr, "/tmp"},
  };
  for (const Case& c : cases) {
    EnvVar a("TMPDIR", c.tmpdir), b("TMP", c.tmp), t("TEMP", c.temp);
    const std::string dir = conv::OpenMsxSocketDir();
    EXPECT_EQ(fs::path(dir).parent_path().string(), c.base) << dir;
  }
}

TEST_F(OpenMsxClientTest, SocketsThatCannotBeReachedSayWhy) {
  // A socket file nobody listens on any more.
  close(ListenOn(Path("dead")));
  std::ofstream(Path("file")) << "x";
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {
      {Path("dead"), "connection refused (no openMSX listens there)"},
      {Path("missing"), "no such socket (is openMSX running?)"},
      {Path("file"), "not a socket"},
      {"/" + std::string(200, 'x'), "not a usable socket name (too long)"},
  };
  for (const Case& c : cases) {
    conv::OpenMsxClient client(2000);
    std::string error;
    EXPECT_FALSE(client.Connect(c.path, error));
    EXPECT_EQ(error, c.path + ": " + c.says);
    std::string reply;
    EXPECT_FALSE(client.Command("machine", reply, error));
    EXPECT_EQ(error, "not connected to openMSX");
  }
}

TEST_F(OpenMsxClientTest, CommandsGetTheirRepliesAndRefusals) {
  FakeOpenMsx server(Path("s"), [](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == "machine") return "<log level=\"info\">hello</log>\n" + Ok("machine1");
    if (cmd == "big") return Ok(std::string(200000, 'a'));
    return "<reply result=\"nok\">invalid command name &quot;" + conv::XmlEscape(cmd) + "&quot;&#x0a;more</reply>";
  });
  {
    conv::OpenMsxClient client(10000);
    std::string error, reply;
    ASSERT_TRUE(client.Connect(Path("s"), error)) << error;
    EXPECT_TRUE(client.Command("machine", reply, error)) << error;
    EXPECT_EQ(reply, "machine1");
    // openMSX's message, its first line.
    EXPECT_FALSE(client.Command("if {1 < 2} {x & y}", reply, error));
    EXPECT_EQ(error, "openMSX: invalid command name \"if {1 < 2} {x & y}\"");
    EXPECT_TRUE(client.Command("big", reply, error)) << error;
    EXPECT_EQ(reply.size(), 200000u);
  }
  server.Wait();
  EXPECT_EQ(server.opening, "<openmsx-control>\n");
  EXPECT_EQ(server.commands, (std::vector<std::string>{"machine", "if {1 < 2} {x & y}", "big"}));
}

TEST_F(OpenMsxClientTest, ASilentOrClosingServerEndsTheCommandWithALine) {
  {
    FakeOpenMsx server(Path("silent"), [](const std::string&) { return std::nullopt; });
    conv::OpenMsxClient client(200);
    std::string error, reply;
    ASSERT_TRUE(client.Connect(Path("silent"), error)) << error;
    EXPECT_FALSE(client.Command("machine", reply, error));
    EXPECT_EQ(error, "openMSX (" + Path("silent") + ") did not answer within 0.2 s");
  }
  {
    FakeOpenMsx server(Path("closing"), [](const std::string&) { return std::string("CLOSE"); });
    conv::OpenMsxClient client(10000);
    std::string error, reply;
    ASSERT_TRUE(client.Connect(Path("closing"), error)) << error;
    EXPECT_FALSE(client.Command("machine", reply, error));
    EXPECT_EQ(error, "openMSX (" + Path("closing") + ") closed the connection");
  }
}

// A stand-in for the machine: the probe's facts, and VRAM and palette in
// hex for the read. A picture shown becomes its screen, less the bytes its
// own program draws over it after each of the first `overdrawn` shows.
struct Machine {
  std::string type = "MSX2", name = "C-BIOS_MSX2";
  int vram = 131072;
  uint8_t r0 = 0x06, r1 = 0x60;
  std::string screen_hex = {};  // 27136 + 32 bytes
  int overdrawn = 0;
};

// The hex blob of a `[binary decode hex ...]` after `what` in a command.
std::string HexAfter(const std::string& cmd, const std::string& what) {
  const size_t at = cmd.find(what + "[binary decode hex ");
  if (at == std::string::npos) return {};
  const size_t begin = at + what.size() + 19, end = cmd.find(']', begin);
  return cmd.substr(begin, end - begin);
}

Answer MachineAnswer(const Machine& machine) {
  auto m = std::make_shared<Machine>(machine);
  return [m](const std::string& cmd) -> std::optional<std::string> {
    if (cmd.rfind("join [list [machine_info type]", 0) == 0) {
      char regs[57] = {};
      std::snprintf(regs, sizeof regs, "%02x%02x", m->r0, m->r1);
      std::string hex = regs + std::string(52, '0');
      return Ok(m->type + "\n" + m->name + "\n" + std::to_string(m->vram) + "\n" + hex);
    }
    if (cmd.rfind("binary encode hex [debug read_block VRAM 0 27136]", 0) == 0) return Ok(m->screen_hex);
    if (cmd.find("debug write_block VRAM 0 ") != std::string::npos) {
      m->screen_hex = HexAfter(cmd, "debug write_block VRAM 0 ") + HexAfter(cmd, "debug write_block {VDP palette} 0 ");
      if (m->overdrawn > 0 && m->screen_hex.size() > 2) {
        --m->overdrawn;
        m->screen_hex.replace(2000, 2, "5a");  // one byte of the logo still being drawn
      }
      return Ok("ok");
    }
    return std::string("<reply result=\"nok\">unexpected</reply>");
  };
}

// A drawing command of the MSX's own that was under way when the picture
// came could leave a byte of its own in it: the picture is read back and
// shown again until it stands, and a machine that never stops drawing is
// reported.
TEST_F(OpenMsxClientTest, APictureDrawnOverIsShownAgainUntilItStands) {
  const struct {
    int overdrawn;
    bool ok;
    size_t commands;  // the probe, then a show and a read-back each time
  } cases[] = {{1, true, 5}, {2, true, 7}, {99, false, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overdrawn);
    Machine machine;
    machine.overdrawn = c.overdrawn;
    std::string error;
    conv::MsxPicture picture;
    {
      FakeOpenMsx server(Path("m"), MachineAnswer(machine));
      EXPECT_EQ(conv::SendToOpenMsx(Path("m"), picture, error, 10000), c.ok) << error;
      server.Wait();
      EXPECT_EQ(server.commands.size(), c.commands);
    }
    fs::remove(Path("m"));
    if (!c.ok) {
      EXPECT_EQ(error, "the MSX kept drawing over the picture");
    }
  }
}

TEST_F(OpenMsxClientTest, MachinesThatCannotShowScreen5AreRefusedUntouched) {
  struct Case {
    Machine machine;
    bool show_ok, take_ok;
    const char* says;  // of the take
  } cases[] = {
      {{"MSX", "C-BIOS_MSX1", 16384}, false, false,
       "openMSX runs C-BIOS_MSX1, an MSX, not an MSX2: it has no V9938 or V9958 for screen 5"},
      {{"SVI", "Spectravideo_SVI-328", 16384}, false, false,
       "openMSX runs Spectravideo_SVI-328, an SVI, not an MSX2: it has no V9938 or V9958 for screen 5"},
      {{"MSX2", "Tiny", 16384}, false, false, "openMSX's Tiny has 16 KB of video memory; screen 5 needs 32 KB"},
      {{"MSX2+", "C-BIOS_MSX2+", 131072, 0x0E, 0x60}, true, false,
       "the MSX shows screen 8 (GRAPHIC 7), not screen 5"},
      {{"MSXturboR", "Panasonic_FS-A1GT", 131072, 0x00, 0x70}, true, false,
       "the MSX shows screen 0 (TEXT 1, 40 columns), not screen 5"},
  };
  for (const Case& c : cases) {
    std::string error;
    conv::MsxPicture picture;
    {
      FakeOpenMsx server(Path("m"), MachineAnswer(c.machine));
      EXPECT_EQ(conv::SendToOpenMsx(Path("m"), picture, error, 10000), c.show_ok) << c.machine.name << ": " << error;
      server.Wait();
      // A refused machine gets the probe only, nothing written; one that
      // takes the picture the probe, the picture and its read-back.
      EXPECT_EQ(server.commands.size(), c.show_ok ? 3u : 1u) << c.machine.name;
    }
    fs::remove(Path("m"));
    {
      FakeOpenMsx server(Path("m"), MachineAnswer(c.machine));
      error.clear();
      EXPECT_EQ(conv::ReceiveFromOpenMsx(Path("m"), picture, error, 10000), c.take_ok);
      EXPECT_EQ(error, c.says);
    }
    fs::remove(Path("m"));
  }
}

TEST_F(OpenMsxClientTest, TheScreenTakenIsPage0NibblesAndTheVdpPalette) {
  Machine m;
  std::vector<uint8_t> bytes(27136 + 32);
  for (int i = 0; i < 27136; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 7));
  // Entry i: red i & 7, green 7 - (i & 7), blue i >> 1; the unused bits set,
  // as a program may leave them.
  for (int i = 0; i < 16; ++i) {
    bytes[27136 + 2 * i] = static_cast<uint8_t>(0x88 | (i & 7) << 4 | i >> 1);
    bytes[27136 + 2 * i + 1] = static_cast<uint8_t>(0xF8 | (7 - (i & 7)));
  }
  static const char kDigits[] = "0123456789abcdef";
  for (uint8_t b : bytes) m.screen_hex += {kDigits[b >> 4], kDigits[b & 15]};
  FakeOpenMsx server(Path("m"), MachineAnswer(m));
  conv::MsxPicture picture(256);
  std::string error;
  ASSERT_TRUE(conv::ReceiveFromOpenMsx(Path("m"), picture, error, 10000)) << error;
  ASSERT_EQ(picture.lines, 212);
  for (int i = 0; i < 27136; ++i) {
    ASSERT_EQ(picture.pixels[2 * i], bytes[i] >> 4) << i;
    ASSERT_EQ(picture.pixels[2 * i + 1], bytes[i] & 15) << i;
  }
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(picture.palette[i], (conv::MsxColor{uint8_t(i & 7), uint8_t(7 - (i & 7)), uint8_t(i >> 1)})) << i;
  }
}

TEST(OpenMsxShow, TheCommandHoldsThePictureAndPaletteInHexAndParksFirst) {
  conv::MsxPicture picture(256);
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i % 16);
  // Line 212 on is not shown: a picture of 256 lines sends its first 212.
  picture.pixels[256 * 212] = 15;
  picture.palette[1] = {7, 2, 5};
  const std::string tcl = conv::ShowScreen5Command(picture);
  const size_t vram = tcl.find("debug write_block VRAM 0 [binary decode hex ");
  ASSERT_NE(vram, std::string::npos);
  const std::string hex = tcl.substr(vram + 44, tcl.find(']', vram) - vram - 44);
  ASSERT_EQ(hex.size(), 2u * 27136);
  EXPECT_EQ(hex.substr(0, 8), "01234567");
  EXPECT_EQ(hex.substr(hex.size() - 4), "cdef");
  // Entry 1 as the VDP takes it: 0RRR0BBB, 00000GGG.
  EXPECT_NE(tcl.find("debug write_block {VDP palette} 0 [binary decode hex 00007502"), std::string::npos);
  EXPECT_NE(tcl.find("debug write_block VRAM 30336 [binary decode hex 00007502"), std::string::npos);
  // The CPU leaves the program before the VDP changes.
  EXPECT_LT(tcl.find("debug write {CPU regs} 27 0"), tcl.find("debug write {VDP regs} 0 0x06"));
  EXPECT_LT(tcl.find("debug write {VDP regs} 0 0x06"), vram);
}

}  // namespace
