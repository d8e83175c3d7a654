// Odd entries in the program's folder: FIFOs, folders, dangling links and
// names that differ only in case are neither listed as files nor opened as
// such, and never make the program wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "current_folder.h"
#include "platform/regular_file.h"
#include "platform/system.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class OddFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace();
    Put("TWIN.SIM", "upper");
    Put("twin.sim", "lower");
    Put("plain.sim", "plain");
    fs::create_symlink("plain.sim", "LINK.SIM");
    fs::create_symlink("gone.sim", "DANGLE.SIM");
    fs::create_directory("X.SIM");
    ASSERT_EQ(mkfifo("P.SIM", 0644), 0);
    // A socket: bound in the folder, closed at once (the entry stays).
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "S.SIM");
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(sock);
  }
  void TearDown() override { folder_.reset(); }

  static void Put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

  // Listed 8.3 name and real name, as the search gives them.
  static std::multimap<std::string, std::string> List(uint8_t attributes) {
    std::multimap<std::string, std::string> found;
    SearchRecord record;
    for (int result = FindFirst("*.SIM", attributes, record); result == 0; result = FindNext(record))
      found.emplace(record.Name, record.RealName);
    FindClose(record);
    return found;
  }

  static std::string ReadAll(const std::string& name) {
    std::FILE* file = OpenRegularFileStream(name);
    if (file == nullptr) return "<refused>";
    std::string text;
    char chunk[64];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    std::fclose(file);
    return text;
  }

  std::optional<test::CurrentFolder> folder_;
};

TEST_F(OddFiles, OnlyFilesAreListedAndTwinsKeepTheirOwnNames) {
  const std::multimap<std::string, std::string> files = {
      {"LINK.SIM", "LINK.SIM"}, {"PLAIN.SIM", "plain.sim"}, {"TWIN.SIM", "TWIN.SIM"}, {"TWIN.SIM", "twin.sim"}};
  EXPECT_EQ(List(0x20), files);
  // Asked for folders too, a folder is given as the PC's search gives it;
  // the FIFO, the socket and the dangling link still are not.
  std::multimap<std::string, std::string> withFolders = files;
  withFolders.emplace("X.SIM", "X.SIM");
  EXPECT_EQ(List(AnyFile), withFolders);
}

TEST_F(OddFiles, EveryListedEntryOpensTheFileItStandsFor) {
  SearchRecord record;
  std::map<std::string, std::string> contents;
  for (int result = FindFirst("*.SIM", 0x20, record); result == 0; result = FindNext(record))
    contents[record.RealName] = ReadAll(record.RealName);
  FindClose(record);
  EXPECT_EQ(contents,
            (std::map<std::string, std::string>{
                {"LINK.SIM", "plain"}, {"TWIN.SIM", "upper"}, {"twin.sim", "lower"}, {"plain.sim", "plain"}}));

  // The 8.3 name alone: an exact match first, else the one of another case.
  EXPECT_EQ(ResolveFileName("TWIN.SIM"), "TWIN.SIM");
  EXPECT_EQ(ResolveFileName("twin.sim"), "twin.sim");
  EXPECT_EQ(ResolveFileName("PLAIN.SIM"), "plain.sim");
}

TEST_F(OddFiles, WhatIsNoRegularFileIsRefusedAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  for (const char* name : {"P.SIM", "X.SIM", "DANGLE.SIM", "S.SIM", "MISSING.SIM", "/dev/null"}) {
    errno = 0;
    EXPECT_LT(OpenRegularFileForReading(name), 0) << name;
    EXPECT_NE(errno, 0) << name;
    EXPECT_EQ(OpenRegularFileStream(name), nullptr) << name;
  }
  // A FIFO without a writer would have blocked open() for good.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  const int fd = OpenRegularFileForReading("LINK.SIM");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block as usual";
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  close(fd);
}

}  // namespace
}  // namespace kd
