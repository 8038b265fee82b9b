// Update check at start against a real HTTPS service on 127.0.0.1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "Package_Archive.h"
#include "Prompt_Processo_Separado.h"
#include "Verifica_Atualizacao.h"
#include "WxUpdatePrompt.h"
#include "update_fixture.h"

namespace {

const std::string kProgram = "Quiral_Serial_TCP";

// Console of the check for each outcome.
const std::string kNoUpdate;
const std::string kOffered = "downloaded Disponivel\n";
const std::string kDownloadRefused = kOffered + "Inicio downloaded\nerro downloaded\n";
const std::string kExtractRefused = kOffered + "Inicio downloaded\ndownloaded ok\nerro extract\n";
const std::string kInstalled = kOffered + "Inicio downloaded\ndownloaded ok\nextract ok\n";

class ScriptedPrompt : public UpdatePrompt {
  public:
    ScriptedPrompt(bool answer, std::uint64_t cancel_at_bytes)
        : answer_(answer), cancel_at_(cancel_at_bytes) {}
    bool Ask(const Oferta_Atualizacao& oferta) override {
        asked.push_back(oferta.versao_atual + " -> " + oferta.versao_nova);
        offer = oferta;
        return answer_;
    }
    bool Download_Progress(const std::string& latest, std::uint64_t received, std::uint64_t size) override {
        ++progress_calls;
        EXPECT_LE(received, size);
        last_progress = latest + " " + std::to_string(received) + "/" + std::to_string(size);
        return cancel_at_ == 0 || received < cancel_at_;
    }
    void Download_Finished() override { ++finished; }
    std::vector<std::string> asked;
    Oferta_Atualizacao offer;
    std::string last_progress;
    int progress_calls = 0;
    int finished = 0;

  private:
    bool answer_;
    std::uint64_t cancel_at_;  // Cancel once this much has arrived; 0: never
};

// What one case publishes: a release list and a package, each open to one fault.
struct Publication {
    std::vector<Member> members = {
        {kProgram, 'f', "new program"},  {"Imagem", 'd', ""},
        {"Imagem/logo.png", 'f', "png"}, {"Imagem/logo-copia.png", 'h', "Imagem/logo.png"},
        {"lib/libx.so.1", 'f', "lib"},   {"lib/libx.so", 'l', "libx.so.1"},
    };
    std::string raw_package;  // used instead of members when set
    std::string app = kProgram;
    std::string sequence = "1";                                         // empty: no sequence line
    std::string expires = Format_Utc_Time(std::time(nullptr) + 86400);  // empty: no expires line
    bool second_key = false;                                            // signed with the service's next key
    bool both_keys = false;  // signed with both keys, as while the service changes keys
    std::string version = "1.0.3";
    std::string file = "Quiral_Serial_TCP-1.0.3.tar.gz";
    long size_delta = 0;
    bool wrong_hash = false;
    bool foreign_key = false;
    std::string after_signing;  // appended to the list once it is signed
    std::string extra_lines;
    std::string release_extra;  // lines about the release, after its own line ("unpacked", "notes")
    bool package_missing = false;
};

// A tar archive of one member whose header claims size bytes and that holds none of them.
std::string Tar_Header_Only(const std::string& name, unsigned long long size) {
    char header[512] = {};
    std::snprintf(header, 100, "%s", name.c_str());
    std::snprintf(header + 100, 8, "%07o", 0755);
    std::snprintf(header + 108, 8, "%07o", 0);
    std::snprintf(header + 116, 8, "%07o", 0);
    std::snprintf(header + 124, 12, "%011llo", size);
    std::snprintf(header + 136, 12, "%011o", 0);
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(header + 148, 8, "%06o", sum);
    return std::string(header, sizeof header) + std::string(1024, 'x');
}

// A listening socket that never answers.
class SilentPort {
  public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentPort() { close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

class UpdateCheckTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        work_ = new TempDir;
        service_ = new HttpsService(work_->path());
        key_ = new SigningKey;
        second_key_ = new SigningKey;
        silent_ = new SilentPort;
    }
    static void TearDownTestSuite() {
        delete silent_;
        delete service_;
        delete key_;
        delete second_key_;
        delete work_;
    }

    void SetUp() override {
        if (!service_->error().empty()) GTEST_SKIP() << service_->error();
        static int cases = 0;
        case_ = "case" + std::to_string(++cases);
        url_path_ = "/" + case_ + UPDATE_PATH;
        publish_dir_ = service_->root() / case_ / "software" / "oficial" / kProgram;
        fs::create_directories(publish_dir_);

        config_.UPDATE_URLS = {Url("127.0.0.1:" + std::to_string(service_->port()))};
        config_.SECOND_PUBLIC_KEY.clear();
        config_.PUBLIC_KEY = key_->public_b64;
        config_.HTTP_TIMEOUT = 10;
        install_ = local_.path() / "install";
        context_.data_dir = local_.path() / "data";
        context_.install_dir = install_;
        context_.program_file = kProgram;
        context_.args = {"-style", "fusion"};
        context_.ca_file = service_->ca_file().string();
        context_.restart = [this](const std::string& program, const std::vector<std::string>& args) {
            restarts_.push_back(program);
            for (const std::string& a : args) restarts_.back() += " " + a;
        };
        Write_File(install_ / kProgram, "old program");
        Write_File(install_ / INSTALL_MARKER, "");
    }

    std::string Url(const std::string& host_port, const std::string& scheme = "https") const {
        return scheme + "://" + host_port + url_path_;
    }

    // The service sends this case's files the way the server directive says (https_server.py).
    void Serve_With(const std::string& directive) {
        url_path_ = "/" + directive + "/" + case_ + UPDATE_PATH;
        config_.UPDATE_URLS = {Url("127.0.0.1:" + std::to_string(service_->port()))};
    }

    void Publish(const Publication& p) {
        const std::string package = p.raw_package.empty() ? Make_Package(p.members) : p.raw_package;
        if (!p.package_missing) Write_File(publish_dir_ / p.file, package);
        const std::string hash = p.wrong_hash ? Sha256_Hex(package + "x") : Sha256_Hex(package);
        std::string list = "app " + p.app + "\n";
        if (!p.sequence.empty()) list += "sequence " + p.sequence + "\n";
        if (!p.expires.empty()) list += "expires " + p.expires + "\n";
        list += p.extra_lines + "release stable " + p.version + " " + p.file + " " +
                std::to_string(static_cast<long>(package.size()) + p.size_delta) + " " + hash + "\n" +
                p.release_extra;
        const SigningKey other;
        const SigningKey& signer = p.foreign_key ? other : p.second_key ? *second_key_ : *key_;
        Write_File(publish_dir_ / MANIFEST_FILE, list + p.after_signing);
        Write_File(publish_dir_ / SIGNATURE_FILE,
                   p.both_keys ? second_key_->Sign_Base64(list) + key_->Sign_Base64(list) : signer.Sign_Base64(list));
    }

    // The console without its "motivo: " lines, which go to reasons_.
    std::string Run(bool answer = true, InstallKind kind = InstallKind::Installed,
                    const std::string& running = PROGRAM_VERSION) {
        ScriptedPrompt prompt(answer, cancel_at_bytes_);
        std::ostringstream out;
        result_ = Run_Update_Check(config_, context_, kind, prompt, out, running);
        asked_ = prompt.asked;
        offer_ = prompt.offer;
        progress_calls_ = prompt.progress_calls;
        last_progress_ = prompt.last_progress;
        std::istringstream lines(out.str());
        std::string console;
        reasons_.clear();
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("motivo: ", 0) == 0) {
                reasons_.push_back(line.substr(8));
            } else {
                console += line + "\n";
            }
        }
        return console;
    }

    // One reason on the console, and it says what the case expects.
    void Expect_Reason(const std::string& part) {
        ASSERT_EQ(reasons_.size(), 1u);
        EXPECT_NE(reasons_[0].find(part), std::string::npos) << reasons_[0];
    }

    // The installed program is exactly as it was before the check.
    void Expect_Old_Program_Kept() {
        EXPECT_EQ(Read_File(install_ / kProgram), "old program");
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(install_))
            names.push_back(e.path().lexically_relative(install_).string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{kProgram, INSTALL_MARKER}));
        EXPECT_TRUE(restarts_.empty());
        Expect_No_Leftovers();
    }

    // The update log's lines, without their times.
    std::vector<std::string> Log_Lines() const {
        std::istringstream log(Read_File(context_.data_dir / UPDATE_LOG_FILE));
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }

    // No new or old install beside the program, no package in the data folder.
    void Expect_No_Leftovers() {
        EXPECT_FALSE(fs::exists(New_Install_Folder(context_.install_dir)));
        EXPECT_FALSE(fs::exists(Old_Install_Folder(context_.install_dir)));
        EXPECT_FALSE(fs::exists(Swap_Record_File(context_.install_dir)));
        EXPECT_FALSE(fs::exists(context_.data_dir / "packages"));
    }

    // Nothing written anywhere but the folders the check owns.
    void Expect_Nothing_Escaped() {
        for (const auto& e : fs::recursive_directory_iterator(local_.path()))
            EXPECT_EQ(e.path().filename().string().find("escaped"), std::string::npos) << e.path();
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "escaped.txt"));
    }

    static TempDir* work_;
    static HttpsService* service_;
    static SigningKey* key_;
    static SigningKey* second_key_;
    static SilentPort* silent_;
    TempDir local_;
    std::string case_;
    std::uint64_t cancel_at_bytes_ = 0;
    std::vector<std::string> reasons_;
    Oferta_Atualizacao offer_;
    Resultado_Verificacao result_;
    int progress_calls_ = 0;
    std::string last_progress_;
    fs::path install_;
    fs::path publish_dir_;
    std::string url_path_;
    ClientConfig config_;
    InstallContext context_;
    std::vector<std::string> asked_;
    std::vector<std::string> restarts_;
};

TempDir* UpdateCheckTest::work_ = nullptr;
HttpsService* UpdateCheckTest::service_ = nullptr;
SigningKey* UpdateCheckTest::key_ = nullptr;
SigningKey* UpdateCheckTest::second_key_ = nullptr;
SilentPort* UpdateCheckTest::silent_ = nullptr;

TEST_F(UpdateCheckTest, NoNewerReleaseStartsWithoutAsking) {
    Publication p;
    p.version = "1.0.2";
    p.extra_lines = "release stable 1.0.1 old.tar.gz 10 " + std::string(64, '0') +
                    "\nrelease beta 9.0 beta.tar.gz 10 " + std::string(64, '0') + "\n";
    Publish(p);
    EXPECT_EQ(Run(), kNoUpdate);
    EXPECT_TRUE(asked_.empty());
    Expect_Old_Program_Kept();
}

TEST_F(UpdateCheckTest, AcceptedUpdateIsInstalledAndRestarted) {
    Publication p;
    p.version = "1.0.10";  // newer than 1.0.9 below: versions compare by number, not as text
    p.file = "Quiral_Serial_TCP-1.0.10.tar.gz";
    p.extra_lines = "release stable 1.0.9 Quiral_Serial_TCP-1.0.9.tar.gz 10 " + std::string(64, '0') + "\n";
    Write_File(install_ / "left-over.txt", "a file the new release does not have");
    Publish(p);

    EXPECT_EQ(Run(), kInstalled);
    EXPECT_TRUE(reasons_.empty());
    EXPECT_EQ(asked_, (std::vector<std::string>{"1.0.2 -> 1.0.10"}));
    EXPECT_EQ(Read_File(install_ / kProgram), "new program");
    EXPECT_NE(fs::status(install_ / kProgram).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(Read_File(install_ / "Imagem/logo.png"), "png");
    EXPECT_EQ(Read_File(install_ / "Imagem/logo-copia.png"), "png");
    EXPECT_EQ(fs::read_symlink(install_ / "lib/libx.so"), "libx.so.1");
    EXPECT_EQ(Read_File(install_ / "lib/libx.so"), "lib");
    EXPECT_TRUE(fs::exists(install_ / INSTALL_MARKER));
    // The new install is the package and the marker, not a mix with the old files.
    EXPECT_FALSE(fs::exists(install_ / "left-over.txt"));
    EXPECT_EQ(restarts_, (std::vector<std::string>{(install_ / kProgram).string() + " -style fusion"}));
    EXPECT_FALSE(fs::exists(context_.data_dir / "packages"));
    EXPECT_FALSE(fs::exists(New_Install_Folder(install_)));
    // The old install waits beside the new one until the new program has reached its main panel; the
    // marker names the new version.
    EXPECT_EQ(Read_File(Old_Install_Folder(install_) / kProgram), "old program");
    EXPECT_EQ(Read_Marker_Version(install_ / INSTALL_MARKER), "1.0.10");
    EXPECT_TRUE(Install_Unconfirmed(install_));
    // Until confirmed, the record of the swap says the new program was started.
    EXPECT_EQ(Read_File(Swap_Record_File(install_)), "step start\nnew 1.0.10\nold \n");
    // Its own check at start leaves the old install alone and installs nothing on an unconfirmed base;
    // the line that says so is no failure.
    EXPECT_EQ(Run(true, InstallKind::Installed, "1.0.10"),
              "primeiro inicio da versao 1.0.10 depois da atualizacao: a busca por versao nova volta no "
              "proximo inicio\n");
    EXPECT_TRUE(reasons_.empty());
    EXPECT_TRUE(fs::is_directory(Old_Install_Folder(install_)));
    EXPECT_TRUE(Confirm_Install(install_, "1.0.10"));
    EXPECT_FALSE(Install_Unconfirmed(install_));
    EXPECT_EQ(Read_Marker_Version(install_ / CONFIRMED_MARK), "1.0.10");
    EXPECT_FALSE(fs::exists(Old_Install_Folder(install_)));
    EXPECT_FALSE(fs::exists(Swap_Record_File(install_)));
    EXPECT_EQ(Run(true, InstallKind::Installed, "1.0.10"), kNoUpdate);
    EXPECT_TRUE(reasons_.empty());
    EXPECT_EQ(Read_File(install_ / kProgram), "new program");
    EXPECT_FALSE(Confirm_Install(install_, "1.0.10"));  // nothing was waiting any more
}

// A package brings neither a marker nor a confirmation of its own: the new install is unconfirmed
// whatever the package holds.
TEST_F(UpdateCheckTest, PackageCannotConfirmItself) {
    Publication p;
    p.members.push_back({CONFIRMED_MARK, 'f', "version 1.0.3\n"});
    p.members.push_back({INSTALL_MARKER, 'f', "version 9.9.9\n"});
    Publish(p);
    EXPECT_EQ(Run(), kInstalled);
    EXPECT_TRUE(Install_Unconfirmed(install_));
    EXPECT_EQ(Read_Marker_Version(install_ / INSTALL_MARKER), "1.0.3");
}

// A package made the way the release script makes it (tar run in the program's folder on "."):
// the folder itself comes first as "./", and every name starts with "./".
TEST_F(UpdateCheckTest, PackageMadeFromItsFolderIsInstalled) {
    Publication p;
    p.members = {{"./", 'd', ""},
                 {"./" + std::string(kProgram), 'f', "new program"},
                 {"./Imagem/", 'd', ""},
                 {"./Imagem/logo.png", 'f', "png"}};
    Publish(p);
    EXPECT_EQ(Run(), kInstalled);
    EXPECT_TRUE(reasons_.empty()) << reasons_.front();
    EXPECT_EQ(Read_File(install_ / kProgram), "new program");
    EXPECT_EQ(Read_File(install_ / "Imagem/logo.png"), "png");
}

TEST_F(UpdateCheckTest, AnswerNoDownloadsNothing) {
    Publication p;
    Publish(p);
    EXPECT_EQ(Run(false), kOffered);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 0);
    Expect_Old_Program_Kept();
}

// An unattended start (polling at once) asks nobody and installs nothing; the console says why.
TEST_F(UpdateCheckTest, UnattendedStartInstallsNothingAndSaysWhy) {
    Publication p;
    Publish(p);
    std::ostringstream out;
    Prompt_Sem_Operador prompt(out);
    Run_Update_Check(config_, context_, InstallKind::Installed, prompt, out);
    EXPECT_EQ(out.str(), kOffered + "versao 1.0.3 disponivel, nao instalada: inicio sem operador (--play)\n");
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 0);
    Expect_Old_Program_Kept();
    // Nobody was asked, so nobody answered: the log says which.
    const std::vector<std::string> log = Log_Lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "sem pergunta: --play"), log.end());
    for (const std::string& line : log) EXPECT_EQ(line.find("resposta"), std::string::npos) << line;
}

// A mislabelled package (its program is another version than the one published): at its first start
// the program says so and neither updates nor takes the install as its own.
TEST_F(UpdateCheckTest, ProgramOfAnotherVersionDoesNotTakeTheInstall) {
    Publish(Publication{});
    EXPECT_EQ(Run(), kInstalled);
    EXPECT_EQ(Read_Marker_Version(install_ / INSTALL_MARKER), "1.0.3");
    EXPECT_EQ(Run(true, InstallKind::Installed, "1.0.2"), kNoUpdate);
    Expect_Reason("esta instalacao diz versao 1.0.3, mas o programa e a versao 1.0.2");
    EXPECT_TRUE(Install_Unconfirmed(install_));
    EXPECT_TRUE(asked_.empty());
}

// Each step of the swap is recorded before it is taken; a failure anywhere leaves neither the record
// nor a folder beside the install.
TEST_F(UpdateCheckTest, SwapRecordsEachStepBeforeTakingIt) {
    Publish(Publication{});
    std::vector<std::string> seen;
    context_.on_swap_step = [&](const std::string& step) {
        const std::string record = Read_File(Swap_Record_File(install_));
        seen.push_back(step + " " + record.substr(0, record.find('\n')));
    };
    EXPECT_EQ(Run(), kInstalled);
    EXPECT_EQ(seen, (std::vector<std::string>{"extract:before step extract", "extract:after step extract",
                                              "exchange:before step exchange", "exchange:after step exchange",
                                              "keep-old:before step keep-old", "keep-old:after step keep-old",
                                              "start:before step start"}));
    // A start that finds a record leaves the folders beside the install to the launcher.
    fs::create_directories(New_Install_Folder(install_));
    Clean_Update_Leftovers(context_);
    EXPECT_TRUE(fs::is_directory(New_Install_Folder(install_)));
    EXPECT_TRUE(fs::is_directory(Old_Install_Folder(install_)));
}

TEST_F(UpdateCheckTest, SwapFailingAtAnyStepLeavesNoRecord) {
    for (const std::string at : {"extract:after", "exchange:after", "keep-old:after", "start:before"}) {
        SCOPED_TRACE(at);
        Write_File(install_ / kProgram, "old program");
        Publish(Publication{});
        context_.on_swap_step = [&](const std::string& step) {
            if (step == at) throw UpdateError("stopped at " + step);
        };
        EXPECT_EQ(Run(), kExtractRefused);
        Expect_Reason("stopped at " + at);
        Expect_Old_Program_Kept();
    }
}

// One update at a time: while another process holds the install's lock, a start changes nothing.
TEST_F(UpdateCheckTest, StartFindingTheInstallLockedDoesNotUpdate) {
    Publish(Publication{});
    fs::create_directories(install_.parent_path());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(Install_Lock_File(install_).c_str(), O_RDWR | O_CREAT, 0644);
        ::flock(fd, LOCK_EX);
        ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::string console = Run();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(console, "sem atualizacao: outro inicio do programa esta com a instalacao (" +
                           Install_Lock_File(install_).string() + "): este inicio segue sem atualizar\n");
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(service_->Requests_For(url_path_ + MANIFEST_FILE), 0);
    Expect_Old_Program_Kept();
    // Once it is free, the same start updates.
    EXPECT_EQ(Run(), kInstalled);
}

TEST_F(UpdateCheckTest, DevelopmentRunIsNotFrozen) {
    Publication p;
    Publish(p);
    EXPECT_EQ(Run(true, InstallKind::Development), kOffered + "not frozen\n");
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 0);
    Expect_Old_Program_Kept();
}

// A package install asks nothing and shows no dialog: one console line, and a note for the status bar.
TEST_F(UpdateCheckTest, PackagedInstallOnlyTellsTheOperator) {
    Publication p;
    Publish(p);
    EXPECT_EQ(Run(true, InstallKind::Packaged),
              kOffered +
                  "versao 1.0.3 disponivel; esta instalacao e do pacote Debian: instale o pacote novo (sudo apt-get "
                  "install ./supervisorio-norvex_1.0.3_amd64.deb)\n");
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(result_.aviso, "Versão 1.0.3 disponível: instale o pacote");
    EXPECT_NE(result_.aviso_detalhe.find("versão 1.0.2"), std::string::npos);
    EXPECT_NE(result_.aviso_detalhe.find("supervisorio-norvex_1.0.3_amd64.deb"), std::string::npos);
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 0);
    Expect_Old_Program_Kept();
}

TEST_F(UpdateCheckTest, MissingPackageIsRetriedAsConfigured) {
    Publication p;
    p.package_missing = true;
    Publish(p);
    config_.MAX_DOWNLOAD_RETRIES = 2;
    EXPECT_EQ(Run(), kDownloadRefused);
    Expect_Reason("(3 attempts)");
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 3);
    Expect_Old_Program_Kept();
}

TEST_F(UpdateCheckTest, SecondAddressServesWhenFirstIsDown) {
    Publish(Publication{});
    config_.UPDATE_URLS.insert(config_.UPDATE_URLS.begin(),
                               Url("127.0.0.1:" + std::to_string(Closed_Port())));
    EXPECT_EQ(Run(), kInstalled);
}

// Managed machines often reach the home folder through a symbolic link: the folders above the data
// folder and the install are no part of the package and may be links.
TEST_F(UpdateCheckTest, FoldersReachedThroughLinksUpdate) {
    Publish(Publication{});
    const fs::path real = local_.path() / "real-home";
    fs::create_directories(real);
    fs::create_directory_symlink(real, local_.path() / "home");
    fs::rename(install_, real / "install");
    install_ = local_.path() / "home" / "install";
    context_.install_dir = install_;
    context_.data_dir = local_.path() / "home" / "data";

    EXPECT_EQ(Run(), kInstalled);
    EXPECT_TRUE(reasons_.empty()) << reasons_[0];
    EXPECT_EQ(Read_File(real / "install" / kProgram), "new program");
    EXPECT_EQ(fs::read_symlink(real / "install" / "lib/libx.so"), "libx.so.1");
    EXPECT_TRUE(fs::is_symlink(local_.path() / "home"));
}

// The restart is the last step: when it fails the old install comes back whole.
TEST_F(UpdateCheckTest, FailedRestartPutsTheOldInstallBack) {
    Publish(Publication{});
    std::string seen_at_restart;
    context_.restart = [&](const std::string& program, const std::vector<std::string>& args) {
        seen_at_restart = Read_File(program);
        Exec_Program(program + ".missing", args);
    };
    EXPECT_EQ(Run(), kExtractRefused);
    Expect_Reason("cannot start");
    EXPECT_EQ(seen_at_restart, "new program");
    Expect_Old_Program_Kept();
}

// A package whose members cannot all be written fails before the install is touched.
TEST_F(UpdateCheckTest, PackageFailingMidwayLeavesNothing) {
    Publication p;
    p.members.push_back({"Imagem/logo.png/inside", 'f', "a file below a file"});
    Publish(p);
    EXPECT_EQ(Run(), kExtractRefused);
    Expect_Reason("cannot stage");
    Expect_Old_Program_Kept();
}

// 300 kB at 100 kB/s takes about 3 s, three times the stall window: it must still arrive, in one
// request.
TEST_F(UpdateCheckTest, SlowDownloadLongerThanTheTimeoutInstalls) {
    Publication p;
    std::string big(300 * 1000, '\0');
    randombytes_buf(big.data(), big.size());  // incompressible
    p.members.push_back({"Imagem/big.bin", 'f', big});
    Publish(p);
    Serve_With("rate-100000");
    config_.HTTP_TIMEOUT = 1;

    EXPECT_EQ(Run(), kInstalled);
    EXPECT_TRUE(reasons_.empty()) << reasons_[0];
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 1);
    EXPECT_EQ(Read_File(install_ / "Imagem/big.bin"), big);
    EXPECT_GT(progress_calls_, 1);
    EXPECT_EQ(last_progress_.substr(0, 6), "1.0.3 ");
}

// A package that stops arriving: the operator's Cancel ends it at once, without retries.
TEST_F(UpdateCheckTest, StalledDownloadCancelledStartsTheOldProgram) {
    Publication p;
    std::string big(100 * 1000, '\0');
    randombytes_buf(big.data(), big.size());
    p.members.push_back({"Imagem/big.bin", 'f', big});
    Publish(p);
    Serve_With("stall-after-1500");  // lists pass whole, the package stops part way
    cancel_at_bytes_ = 1000;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), kDownloadRefused);
    const auto took = std::chrono::steady_clock::now() - start;
    Expect_Reason("cancelled");
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 1);
    EXPECT_LT(took, std::chrono::seconds(config_.HTTP_TIMEOUT));  // Cancel, not the stall window, ended it
    Expect_Old_Program_Kept();
}

// Without anyone to cancel, a stall is given up after the HTTP_TIMEOUT window, and retried.
TEST_F(UpdateCheckTest, StalledDownloadIsGivenUpAfterTheWindow) {
    Publication p;
    std::string big(100 * 1000, '\0');
    randombytes_buf(big.data(), big.size());
    p.members.push_back({"Imagem/big.bin", 'f', big});
    Publish(p);
    Serve_With("stall-after-1500");  // little, so libcurl's speed average (over 5 s) drops soon
    config_.HTTP_TIMEOUT = 1;
    config_.MAX_DOWNLOAD_RETRIES = 1;

    EXPECT_EQ(Run(), kDownloadRefused);
    Expect_Reason("2 attempts");
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 2);
    Expect_Old_Program_Kept();
}

// Lists are fresh or refused: a replayed older list, an expired one, one without the fields.
struct FreshnessCase {
    const char* name;
    std::uint64_t remembered;  // sequence accepted before (0: none)
    std::string sequence;
    long expires_in_s;
    bool no_expires;
    bool offered;
    std::uint64_t remembered_after;
    const char* reason;  // when refused
};

void PrintTo(const FreshnessCase& c, std::ostream* os) {
    *os << c.name;
}

class ListFreshness : public UpdateCheckTest, public ::testing::WithParamInterface<FreshnessCase> {};

TEST_P(ListFreshness, OnlyFreshListsOffer) {
    const FreshnessCase& c = GetParam();
    if (c.remembered) Write_File(context_.data_dir / SEQUENCE_FILE, std::to_string(c.remembered) + "\n");
    Publication p;
    p.sequence = c.sequence;
    p.expires = c.no_expires ? "" : Format_Utc_Time(std::time(nullptr) + c.expires_in_s);
    Publish(p);

    EXPECT_EQ(Run(false), c.offered ? kOffered : kNoUpdate);
    if (c.offered) {
        EXPECT_TRUE(reasons_.empty());
    } else {
        Expect_Reason(c.reason);
    }
    EXPECT_EQ(Read_Accepted_Sequence(context_.data_dir), c.remembered_after);
}

const FreshnessCase kFreshness[] = {
    {"FirstList", 0, "5", 3600, false, true, 5, ""},
    {"NewerList", 4, "5", 3600, false, true, 5, ""},
    {"SameListAgain", 5, "5", 3600, false, true, 5, ""},
    {"ReplayedOlderList", 6, "5", 3600, false, false, 6, "older than 6"},
    {"ExpiredList", 0, "5", -60, false, false, 0, "expired"},
    {"NoSequence", 0, "", 3600, false, false, 0, "no sequence"},
    {"NoExpiry", 0, "5", 3600, true, false, 0, "no expiry"},
    {"NegativeSequence", 0, "-5", 3600, false, false, 0, "bad sequence"},
};

INSTANTIATE_TEST_SUITE_P(Lists, ListFreshness, ::testing::ValuesIn(kFreshness),
                         [](const ::testing::TestParamInfo<FreshnessCase>& info) { return info.param.name; });

// A change of keys: the list signed with the old key (key_), the new one (second_key_), both, or
// another, read by programs built with either or both. A list none of a program's keys verifies says
// which keys were tried.
TEST_F(UpdateCheckTest, KeyChangeStrandsNoProgram) {
    enum Signed { Old, New, Both, Foreign };
    enum Built { OldKey, NewKey, BothKeys };
    struct Row {
        const char* name;
        Signed list;
        Built program;
        bool offered;
    };
    const Row rows[] = {
        {"before the change", Old, OldKey, true},
        {"during, a program that missed the bridge release", Both, OldKey, true},
        {"during, the bridge release", Both, BothKeys, true},
        {"during, a program built after", Both, NewKey, true},
        {"after, the bridge release", New, BothKeys, true},
        {"after, a program that missed the bridge release", New, OldKey, false},
        {"another key, one key built in", Foreign, OldKey, false},
        {"another key, both keys built in", Foreign, BothKeys, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Publication p;
        p.second_key = row.list == New;
        p.both_keys = row.list == Both;
        p.foreign_key = row.list == Foreign;
        Publish(p);
        config_.PUBLIC_KEY = row.program == NewKey ? second_key_->public_b64 : key_->public_b64;
        config_.SECOND_PUBLIC_KEY = row.program == BothKeys ? second_key_->public_b64 : "";
        EXPECT_EQ(Run(false), row.offered ? kOffered : kNoUpdate);
        if (row.offered) {
            EXPECT_TRUE(reasons_.empty());
            continue;
        }
        Expect_Reason("signature does not verify");
        EXPECT_NE(reasons_[0].find(Key_Label(config_.PUBLIC_KEY)), std::string::npos) << reasons_[0];
        if (!config_.SECOND_PUBLIC_KEY.empty()) {
            EXPECT_NE(reasons_[0].find(Key_Label(config_.SECOND_PUBLIC_KEY)), std::string::npos) << reasons_[0];
        }
    }
}

// The question carries what the operator decides on: the package's size and the release notes.
TEST_F(UpdateCheckTest, QuestionShowsSizeAndNotes) {
    const std::string notes = "Correções:\n- o painel abre mais depressa\n\tsem mudar nada no campo";
    std::string b64(sodium_base64_ENCODED_LEN(notes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(notes.data()), notes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    b64.resize(b64.size() - 1);
    Publication p;
    p.release_extra = "notes stable 1.0.3 " + b64 + "\n";
    Publish(p);
    EXPECT_EQ(Run(false), kOffered);
    EXPECT_EQ(offer_.versao_nova, "1.0.3");
    EXPECT_EQ(offer_.tamanho, fs::file_size(publish_dir_ / p.file));
    EXPECT_EQ(offer_.notas, notes);
}

// A version the launcher put back (it never reached its main panel) is not offered again.
TEST_F(UpdateCheckTest, RolledBackVersionIsNotOfferedAgain) {
    Write_File(context_.data_dir / ROLLED_BACK_FILE, "1.0.1\n1.0.3\n");
    Publish(Publication{});
    EXPECT_EQ(Run(), kOffered);
    Expect_Reason("1.0.3 foi revertida antes");
    EXPECT_TRUE(asked_.empty());
    Expect_Old_Program_Kept();
}

// Every check leaves its trace in the data folder's log, whatever it found.
TEST_F(UpdateCheckTest, EveryCheckIsLogged) {
    auto has = [this](const std::string& part) {
        for (const std::string& line : Log_Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    };
    Publication none;
    none.version = "1.0.2";
    Publish(none);
    EXPECT_EQ(Run(), kNoUpdate);
    EXPECT_TRUE(has("nenhuma versao mais nova que 1.0.2"));

    Publication refused;
    refused.wrong_hash = true;
    Publish(refused);
    EXPECT_EQ(Run(), kDownloadRefused);
    EXPECT_TRUE(has("versao 1.0.3 disponivel (em uso 1.0.2, pacote "));
    EXPECT_TRUE(has("resposta: sim"));
    EXPECT_TRUE(has("motivo: package Quiral_Serial_TCP-1.0.3.tar.gz does not match its size and SHA-256"));

    Publish(Publication{});
    EXPECT_EQ(Run(), kInstalled);
    EXPECT_TRUE(has("instalando a versao 1.0.3 e reiniciando nela"));
    EXPECT_EQ(Log_Lines().back(), "extract ok");
    // Every line starts with its local time.
    const std::string first = Read_File(context_.data_dir / UPDATE_LOG_FILE).substr(0, 26);
    EXPECT_EQ(first.size(), 26u);
    EXPECT_EQ(first[4], '-');
    EXPECT_EQ(first[10], 'T');
    EXPECT_EQ(first[22], ':') << first;
}

// A service that accepts the connection and never answers holds the start for the check's budget at
// most, whatever HTTP_TIMEOUT and the number of addresses.
TEST_F(UpdateCheckTest, SilentServiceHoldsTheStartBriefly) {
    Publish(Publication{});
    config_.HTTP_TIMEOUT = 30;
    const std::string silent = Url("127.0.0.1:" + std::to_string(silent_->port()));
    Serve_With("stall-after-0");                                      // TLS set up, then no answer
    config_.UPDATE_URLS.insert(config_.UPDATE_URLS.begin(), silent);  // no TLS answer either

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), kNoUpdate);
    const auto took = std::chrono::steady_clock::now() - start;
    Expect_Reason("");
    EXPECT_LT(took, std::chrono::milliseconds(CHECK_TIME_BUDGET_MS + 3000));
    EXPECT_TRUE(asked_.empty());
    Expect_Old_Program_Kept();
}

// Every fault in the publication is refused and the program starts with the running version.
struct RefusalCase {
    const char* name;
    std::function<void(Publication&, const fs::path& outside)> fault;
    const std::string* console;
    const char* reason;  // part of the one reason printed; nullptr: none (not a failure)
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedPublication : public UpdateCheckTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedPublication, ProgramStartsUnchanged) {
    Publication p;
    GetParam().fault(p, local_.path());
    Publish(p);
    EXPECT_EQ(Run(), *GetParam().console);
    if (GetParam().reason) {
        Expect_Reason(GetParam().reason);
    } else {
        EXPECT_TRUE(reasons_.empty());
    }
    Expect_Old_Program_Kept();
    Expect_Nothing_Escaped();
    if (*GetParam().console == kNoUpdate) {
        EXPECT_TRUE(asked_.empty());
    }
}

const RefusalCase kRefusals[] = {
    {"BadSignature", [](Publication& p, const fs::path&) { p.foreign_key = true; }, &kNoUpdate,
     "signature does not verify"},
    {"ListChangedAfterSigning",
     [](Publication& p, const fs::path&) {
         p.after_signing = "release stable 9.9.9 x.tar.gz 5 " + std::string(64, 'a') + "\n";
     },
     &kNoUpdate, "signature does not verify"},
    {"Downgrade", [](Publication& p, const fs::path&) { p.version = "1.0.1"; }, &kNoUpdate, nullptr},
    {"ListOfOtherProgram", [](Publication& p, const fs::path&) { p.app = "Outro_Programa"; }, &kNoUpdate,
     "release list is for Outro_Programa"},
    {"PackageNameWithPath",
     [](Publication& p, const fs::path&) {
         p.extra_lines = "release stable 1.0.4 ../escaped.tar.gz 5 " + std::string(64, 'a') + "\n";
     },
     &kNoUpdate, "bad package name"},
    {"WrongHash", [](Publication& p, const fs::path&) { p.wrong_hash = true; }, &kDownloadRefused,
     "does not match its size and SHA-256"},
    {"PackageLongerThanListed", [](Publication& p, const fs::path&) { p.size_delta = -5; }, &kDownloadRefused,
     "answer longer than"},
    {"PackageShorterThanListed", [](Publication& p, const fs::path&) { p.size_delta = 5; }, &kDownloadRefused,
     "does not match its size"},
    {"PathTraversal",
     [](Publication& p, const fs::path&) {
         p.members.push_back({"../../../escaped.txt", 'f', "x"});
     },
     &kExtractRefused, "member outside the folder: ../../../escaped.txt"},
    {"TraversalInsideName",
     [](Publication& p, const fs::path&) {
         p.members.push_back({"Imagem/../../../../escaped.txt", 'f', "x"});
     },
     &kExtractRefused, "member outside the folder"},
    {"AbsolutePath",
     [](Publication& p, const fs::path& outside) {
         p.members.push_back({(outside / "escaped.txt").string(), 'f', "x"});
     },
     &kExtractRefused, "member outside the folder"},
    {"LinkLeavesFolder",
     [](Publication& p, const fs::path&) {
         p.members.push_back({"escaped", 'l', "../../.."});
         p.members.push_back({"escaped/escaped.txt", 'f', "x"});
     },
     &kExtractRefused, "link leaves the folder: escaped -> ../../.."},
    {"AbsoluteLink",
     [](Publication& p, const fs::path& outside) {
         p.members.push_back({"lib/escaped", 'l', outside.string()});
     },
     &kExtractRefused, "link leaves the folder"},
    {"LinkChainLeavesFolder",
     [](Publication& p, const fs::path&) {
         // Each link looks inside on its own; followed together they end above the folder.
         p.members.push_back({"sub", 'd', ""});
         p.members.push_back({"up", 'l', "sub/.."});
         p.members.push_back({"escaped", 'l', "up/.."});
     },
     &kExtractRefused, "link leaves the folder: escaped"},
    {"HardLinkLeavesFolder",
     [](Publication& p, const fs::path&) {
         p.members.push_back({"escaped", 'h', "../../../install/Quiral_Serial_TCP"});
     },
     &kExtractRefused, "link leaves the folder"},
    {"NamedPipe",
     [](Publication& p, const fs::path&) {
         p.members.push_back({"escaped-pipe", 'p', ""});
     },
     &kExtractRefused, "unsupported kind"},
    {"PackageWithoutProgram", [](Publication& p, const fs::path&) { p.members.erase(p.members.begin()); },
     &kExtractRefused, "holds no Quiral_Serial_TCP"},
    {"NotAnArchive", [](Publication& p, const fs::path&) { p.raw_package = "not an archive at all"; },
     &kExtractRefused, "cannot open package"},
    {"MemberLargerThanDeclared",
     [](Publication& p, const fs::path&) {
         p.members.push_back({"Imagem/big.bin", 'f', std::string(5000, 'x')});
         p.release_extra = "unpacked stable 1.0.3 1000\n";
     },
     &kExtractRefused, "package member Imagem/big.bin of 5000 bytes: package unpacks to more than 1000 bytes"},
    {"MembersTogetherOverDeclared",
     [](Publication& p, const fs::path&) {
         for (const char* name : {"Imagem/a.bin", "Imagem/b.bin"}) p.members.push_back({name, 'f', std::string(600, 'x')});
         p.release_extra = "unpacked stable 1.0.3 1000\n";
     },
     &kExtractRefused, "package unpacks to more than 1000 bytes"},
    // A signed package whose member says 2 GiB: refused from its header, before anything is written.
    {"MemberOverTheCap", [](Publication& p, const fs::path&) { p.raw_package = Tar_Header_Only(kProgram, 2ull << 30); },
     &kExtractRefused, "of 2147483648 bytes: package unpacks to more than 536870912 bytes"},
};

INSTANTIATE_TEST_SUITE_P(Faults, RefusedPublication, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Service unreachable, untrusted or unconfigured: no update, nothing asked.
struct ServiceCase {
    const char* name;
    std::function<void(ClientConfig&, InstallContext&,
                       const std::function<std::string(const std::string&, const std::string&)>& url,
                       int silent_port)>
        setup;
};

void PrintTo(const ServiceCase& c, std::ostream* os) {
    *os << c.name;
}

class UnavailableService : public UpdateCheckTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(UnavailableService, StartsWithoutUpdate) {
    Publish(Publication{});
    GetParam().setup(
        config_, context_, [this](const std::string& hp, const std::string& s) { return Url(hp, s); },
        silent_->port());
    EXPECT_EQ(Run(), kNoUpdate);
    EXPECT_TRUE(asked_.empty());
    EXPECT_LE(reasons_.size(), 1u);
    Expect_Old_Program_Kept();
}

const ServiceCase kServices[] = {
    {"ServiceDown",
     [](ClientConfig& c, InstallContext&, const auto& url, int) {
         c.UPDATE_URLS = {url("127.0.0.1:" + std::to_string(Closed_Port()), "https")};
     }},
    {"ServiceSilent",
     [](ClientConfig& c, InstallContext&, const auto& url, int silent) {
         c.HTTP_TIMEOUT = 1;
         c.UPDATE_URLS = {url("127.0.0.1:" + std::to_string(silent), "https")};
     }},
    {"RedirectNotFollowed",
     [](ClientConfig& c, InstallContext&, const auto&, int) {
         // The server answers a folder without its final '/' with a 301 to the one with it.
         std::string& u = c.UPDATE_URLS[0];
         u.pop_back();
         u += "?";
     }},
    {"UntrustedCertificate", [](ClientConfig&, InstallContext& x, const auto&, int) { x.ca_file.clear(); }},
    {"PlainHttp",
     [](ClientConfig& c, InstallContext&, const auto&, int) {
         std::string& u = c.UPDATE_URLS[0];
         u.replace(0, 5, "http");
     }},
    {"NotPublishedThere",
     [](ClientConfig& c, InstallContext&, const auto&, int) { c.UPDATE_URLS[0] += "nada/"; }},
    {"NoAddress", [](ClientConfig& c, InstallContext&, const auto&, int) { c.UPDATE_URLS.clear(); }},
    {"NoKey", [](ClientConfig& c, InstallContext&, const auto&, int) { c.PUBLIC_KEY.clear(); }},
    {"MalformedKey", [](ClientConfig& c, InstallContext&, const auto&, int) { c.PUBLIC_KEY = "abc"; }},
};

INSTANTIATE_TEST_SUITE_P(Service, UnavailableService, ::testing::ValuesIn(kServices),
                         [](const ::testing::TestParamInfo<ServiceCase>& info) { return info.param.name; });

// Sizes in the question, the progress and the log, as Portuguese writes them.
TEST(UpdateWords, MegabytesWithADecimalComma) {
    EXPECT_EQ(Texto_Megabytes(1000000), "1,0 MB");
    EXPECT_EQ(Texto_Megabytes(6249999), "6,2 MB");
    EXPECT_EQ(Texto_Megabytes(0), "0,0 MB");
    EXPECT_EQ(Download_Progress_Text("1.0.3", 12345678), "Baixando a versão 1.0.3 (12,3 MB)");
}

// The program takes its version from the stamp its executable carries.
TEST(UpdateVersions, RunningVersionIsTheStamp) {
    EXPECT_EQ(Running_Program_Version(), PROGRAM_VERSION);
}

TEST(UpdateVersions, CompareByNumber) {
    struct Row {
        const char* a;
        const char* b;
        int order;
    };
    const Row rows[] = {
        {"1.0.10", "1.0.9", 1}, {"1.0", "1.0.0", 0}, {"2", "1.9.9", 1}, {"1.0.2", "1.0.3", -1}};
    for (const Row& r : rows) {
        const int order = Compare_Versions(*Parse_Version(r.a), *Parse_Version(r.b));
        EXPECT_EQ((order > 0) - (order < 0), r.order) << r.a << " vs " << r.b;
    }
    for (const char* bad : {"", "1..0", "1.0a", "-1", "1.", ".1", "1.0 "})
        EXPECT_FALSE(Parse_Version(bad)) << bad;
}

TEST(UpdateEntry, UnconfiguredBuildStartsNormally) {
    if (!ClientConfig().UPDATE_URLS.empty()) GTEST_SKIP() << "this build names an update service";
    char name[] = "Quiral_Serial_TCP";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStdout();
    Executa_Verificacao_Atualizacao(1, argv);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Without a display the question cannot be shown: no, from the dialogs in this process and from the
// child process the program uses, which ends with its answer.
TEST(UpdatePromptWx, NoDisplayCountsAsNo) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Oferta_Atualizacao oferta{"1.0.2", "1.0.3", 6'200'000, "notes"};
    {
        Prompt_Processo_Separado prompt({"Quiral_Serial_TCP"});
        EXPECT_FALSE(prompt.Ask(oferta));
        EXPECT_FALSE(prompt.question_shown());
        // The update log says nobody was asked, not that somebody said no.
        EXPECT_EQ(prompt.Sem_Pergunta(), "a pergunta nao pode ser mostrada");
        EXPECT_TRUE(prompt.Download_Progress("1.0.3", 10, 20));  // nobody there to cancel
        prompt.Download_Finished();
    }
    WxUpdatePrompt prompt({"Quiral_Serial_TCP"});
    EXPECT_FALSE(prompt.Ask(oferta));
}

// A damaged package for which libarchive gives no error text: refused with a reason, no crash.
TEST(PackageArchive, DamagedZipWithoutAnErrorTextIsRefused) {
    static const char kZip[] =
        "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x45\x5a\x8f\x5d\x88\xd1"
        "\x45\x00\x00\x00\x00\x00\x14\x00\x00\x00\x11\x00\x00\x00\x6e\x78"
        "\x65\x72\x76\x6f\x2f\x72\x65\x61\x64\x6d\x65\x2e\x74\x01\x00\x01"
        "\x00\x3f\x00\x00\x00\x43\x00\x00\x00\x00\x00";
    const fs::path folder = fs::temp_directory_path() / ("norvex_damaged_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "staging");
    {
        std::ofstream out(folder / "package.zip", std::ios::binary);
        out.write(kZip, sizeof kZip - 1);
    }
    try {
        Extract_Package(folder / "package.zip", folder / "staging", MAX_UNPACKED_BYTES);
        ADD_FAILURE() << "a damaged package was taken";
    } catch (const UpdateError& e) {
        EXPECT_NE(std::string(e.what()), "") << "the refusal says why";
    }
    fs::remove_all(folder);
}

}  // namespace
