// Update check at start against a real HTTPS service on 127.0.0.1.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "Verifica_Atualizacao.h"
#include "WxUpdatePrompt.h"
#include "update_fixture.h"

namespace {

// The same name goes into the install folder, the program member of the package and the app line
// of the release list. A package or list that differs in one of these becomes a refusal case.
const std::string kProgram = "Quiral_Serial_TCP";

// Console of the check for each outcome.
const std::string kNoUpdate;
// Later constants are built from this one, so it has to be defined before them. Namespace-scope
// strings in one source file are initialised from top to bottom.
const std::string kOffered = "downloaded Disponivel\n";
const std::string kDownloadRefused = kOffered + "Inicio downloaded\nerro downloaded\n";
// Also the expected text when unpacking worked but installing or restarting failed. The console
// doesn't tell these stages apart.
const std::string kExtractRefused = kOffered + "Inicio downloaded\ndownloaded ok\nerro extract\n";
const std::string kInstalled = kOffered + "Inicio downloaded\ndownloaded ok\nextract ok\n";

// Stands in for the user: it gives one fixed answer and records each question as "running ->
// latest", so a test can check both the count and the versions shown.
class ScriptedPrompt : public UpdatePrompt {
  public:
    explicit ScriptedPrompt(bool answer) : answer_(answer) {}
    bool Ask(const std::string& running, const std::string& latest) override {
        asked.push_back(running + " -> " + latest);
        return answer_;
    }
    std::vector<std::string> asked;

  private:
    bool answer_;
};

// What one case publishes: a release list and a package, each open to one fault.
struct Publication {
    // The order matters. The program comes first because the PackageWithoutProgram case erases the
    // first member, and the hard link follows the file it points to.
    std::vector<Member> members = {
        {kProgram, 'f', "new program"},  {"Imagem", 'd', ""},
        {"Imagem/logo.png", 'f', "png"}, {"Imagem/logo-copia.png", 'h', "Imagem/logo.png"},
        {"lib/libx.so.1", 'f', "lib"},   {"lib/libx.so", 'l', "libx.so.1"},
    };
    std::string raw_package;  // used instead of members when set
    std::string app = kProgram;
    std::string version = "1.0.3";
    std::string file = "Quiral_Serial_TCP-1.0.3.tar.gz";
    // Added to the real package size when the list is written. With -5 the list announces five
    // bytes fewer than the service sends, with 5 it announces five more.
    long size_delta = 0;
    bool wrong_hash = false;
    bool foreign_key = false;
    std::string after_signing;  // appended to the list once it is signed
    // Placed between the app line and the main release line, and covered by the signature, so
    // these entries reach the version choice as genuine ones.
    std::string extra_lines;
    bool package_missing = false;
};

// A listening socket that never answers.
class SilentPort {
  public:
    // The kernel completes TCP connections for a listening socket without accept being called. A
    // client therefore connects, sends its TLS greeting and gets no reply, so only its own timeout
    // ends the wait.
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // Without listen the connection would be refused at once, which is the Closed_Port case
        // and not a silent service.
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

// Holds one web service, signing key and silent port per test suite, and a new local folder per
// test. A test calls Publish to put files on the service, changes config_ or context_ if needed,
// calls Run, then checks the console text, asked_, restarts_ and the folders.
class UpdateCheckTest : public ::testing::Test {
  protected:
    // Runs once for each suite, including the two parameterised ones derived from this class, so
    // starting Python and making a certificate is not repeated per test. The work folder comes
    // first because the service keeps its files in it.
    static void SetUpTestSuite() {
        work_ = new TempDir;
        service_ = new HttpsService(work_->path());
        key_ = new SigningKey;
        silent_ = new SilentPort;
    }
    static void TearDownTestSuite() {
        delete silent_;
        // The service goes before the work folder, since the child process still uses its web
        // root, certificate and log there until it has ended.
        delete service_;
        delete key_;
        delete work_;
    }

    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body doesn't run, so a machine without Python
        // or openssl reports skipped tests, not failures.
        if (!service_->error().empty()) GTEST_SKIP() << service_->error();
        static int cases = 0;
        // Tests of a suite share one service and one request log. A separate prefix such as /case7
        // keeps their published files and their request counts apart.
        const std::string name = "case" + std::to_string(++cases);
        url_path_ = "/" + name + UPDATE_PATH;
        // This folder has to mirror url_path_ below the web root, otherwise the service would
        // answer that nothing is there.
        publish_dir_ = service_->root() / name / "software" / "oficial" / kProgram;
        fs::create_directories(publish_dir_);

        config_.UPDATE_URLS = {Url("127.0.0.1:" + std::to_string(service_->port()))};
        config_.PUBLIC_KEY = key_->public_b64;
        config_.HTTP_TIMEOUT = 10;
        install_ = local_.path() / "install";
        context_.data_dir = local_.path() / "data";
        context_.install_dir = install_;
        context_.program_file = kProgram;
        context_.args = {"-style", "fusion"};
        context_.ca_file = service_->ca_file().string();
        // Replaces the real restart, which would swap the test process for the installed program.
        // The program and its arguments are joined with spaces into one string per call.
        context_.restart = [this](const std::string& program, const std::vector<std::string>& args) {
            restarts_.push_back(program);
            for (const std::string& a : args) restarts_.back() += " " + a;
        };
        Write_File(install_ / kProgram, "old program");
        // The marker is part of the starting state: Expect_Old_Program_Kept wants it beside the
        // program, and the successful update must leave it in place.
        Write_File(install_ / INSTALL_MARKER, "");
    }

    std::string Url(const std::string& host_port, const std::string& scheme = "https") const {
        return scheme + "://" + host_port + url_path_;
    }

    // Writes package, list and signature as the publication describes them. Hash and size are
    // computed from the real package before a fault is applied, so each fault changes just its own
    // value and the rest stays valid.
    void Publish(const Publication& p) {
        const std::string package = p.raw_package.empty() ? Make_Package(p.members) : p.raw_package;
        if (!p.package_missing) Write_File(publish_dir_ / p.file, package);
        // One extra byte gives a well-formed hash that belongs to other data, so the refusal comes
        // from the comparison and not from the format.
        const std::string hash = p.wrong_hash ? Sha256_Hex(package + "x") : Sha256_Hex(package);
        const std::string list =
            "app " + p.app + "\n" + p.extra_lines + "release stable " + p.version + " " + p.file + " " +
            std::to_string(static_cast<long>(package.size()) + p.size_delta) + " " + hash + "\n";
        const SigningKey other;
        Write_File(publish_dir_ / MANIFEST_FILE, list + p.after_signing);
        // The signature covers the list without after_signing, while the line above stores the
        // list with it. When that field is empty, the signed and the stored text are the same.
        Write_File(publish_dir_ / SIGNATURE_FILE, (p.foreign_key ? other : *key_).Sign_Base64(list));
    }

    // Runs one complete check and returns its console text. The questions are copied to asked_
    // because the prompt ends with this call; a second call replaces them.
    std::string Run(bool answer = true, bool installed = true) {
        ScriptedPrompt prompt(answer);
        std::ostringstream out;
        Run_Update_Check(config_, context_, installed, prompt, out);
        asked_ = prompt.asked;
        return out.str();
    }

    // The installed program is exactly as it was before the check.
    void Expect_Old_Program_Kept() {
        EXPECT_EQ(Read_File(install_ / kProgram), "old program");
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(install_))
            names.push_back(e.path().lexically_relative(install_).string());
        std::sort(names.begin(), names.end());
        // The listing is sorted because directory order is unspecified. The expected names must be
        // in sorted order too.
        EXPECT_EQ(names, (std::vector<std::string>{kProgram, INSTALL_MARKER}));
        EXPECT_TRUE(restarts_.empty());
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
    static SilentPort* silent_;
    TempDir local_;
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
SilentPort* UpdateCheckTest::silent_ = nullptr;

// The running version is 1.0.2, so the list offers an equal release, an older one and a higher one
// that is beta. None of them may lead to a question.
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
    Publish(p);

    EXPECT_EQ(Run(), kInstalled);
    EXPECT_EQ(asked_, (std::vector<std::string>{"1.0.2 -> 1.0.10"}));
    // The next checks follow the package members: content, the owner's execute bit, the hard link
    // read as a file, and the symbolic link kept as a link with its relative target.
    EXPECT_EQ(Read_File(install_ / kProgram), "new program");
    EXPECT_NE(fs::status(install_ / kProgram).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(Read_File(install_ / "Imagem/logo.png"), "png");
    EXPECT_EQ(Read_File(install_ / "Imagem/logo-copia.png"), "png");
    EXPECT_EQ(fs::read_symlink(install_ / "lib/libx.so"), "libx.so.1");
    EXPECT_EQ(Read_File(install_ / "lib/libx.so"), "lib");
    EXPECT_TRUE(fs::exists(install_ / INSTALL_MARKER));
    // No name with the temporary suffix may remain once the new files are in place.
    for (const auto& e : fs::recursive_directory_iterator(install_))
        EXPECT_EQ(e.path().string().find(".norvex-new"), std::string::npos) << e.path();
    EXPECT_FALSE(fs::exists(context_.data_dir / "staging" / "1.0.10"));
    EXPECT_EQ(restarts_, (std::vector<std::string>{(install_ / kProgram).string() + " -style fusion"}));
}

TEST_F(UpdateCheckTest, AnswerNoDownloadsNothing) {
    Publication p;
    Publish(p);
    EXPECT_EQ(Run(false), kOffered);
    EXPECT_EQ(asked_.size(), 1u);
    // A count of zero means something only if the path is the one the client would ask for.
    // MissingPackageIsRetriedAsConfigured counts three requests with the same expression.
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 0);
    Expect_Old_Program_Kept();
}

// The user accepts, but the second argument says this is not an installed program, so the check
// stops before the download.
TEST_F(UpdateCheckTest, DevelopmentRunIsNotFrozen) {
    Publication p;
    Publish(p);
    EXPECT_EQ(Run(true, false), kOffered + "not frozen\n");
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 0);
    Expect_Old_Program_Kept();
}

TEST_F(UpdateCheckTest, MissingPackageIsRetriedAsConfigured) {
    Publication p;
    p.package_missing = true;
    Publish(p);
    config_.MAX_DOWNLOAD_RETRIES = 2;
    EXPECT_EQ(Run(), kDownloadRefused);
    // The setting counts retries after the first attempt: 1 + 2 = 3 requests.
    EXPECT_EQ(service_->Requests_For(url_path_ + p.file), 3);
    Expect_Old_Program_Kept();
}

TEST_F(UpdateCheckTest, SecondAddressServesWhenFirstIsDown) {
    Publish(Publication{});
    // The closed port goes to the front, so the check has to fail there before it reaches the
    // working address.
    config_.UPDATE_URLS.insert(config_.UPDATE_URLS.begin(),
                               Url("127.0.0.1:" + std::to_string(Closed_Port())));
    EXPECT_EQ(Run(), kInstalled);
}

TEST_F(UpdateCheckTest, FailedInstallLeavesOldProgram) {
    Publish(Publication{});
    // The package is valid, but its Imagem folder can't be created over a file of that name. The
    // failure comes from the install folder, so Expect_Old_Program_Kept is not used here: this
    // extra file would break its listing.
    Write_File(install_ / "Imagem", "a file where the package has a folder");
    EXPECT_EQ(Run(), kExtractRefused);
    EXPECT_EQ(Read_File(install_ / kProgram), "old program");
    for (const auto& e : fs::recursive_directory_iterator(install_))
        EXPECT_EQ(e.path().string().find(".norvex-new"), std::string::npos) << e.path();
    EXPECT_TRUE(restarts_.empty());
}

TEST_F(UpdateCheckTest, FailedRestartIsReported) {
    Publish(Publication{});
    // Calls the real Exec_Program with a path that doesn't exist. The expected text has no
    // "extract ok", so that line must not be printed before the restart has been tried.
    context_.restart = [](const std::string& program, const std::vector<std::string>& args) {
        Exec_Program(program + ".missing", args);
    };
    EXPECT_EQ(Run(), kExtractRefused);
}

// Every fault in the publication is refused and the program starts with the running version.
struct RefusalCase {
    const char* name;
    std::function<void(Publication&, const fs::path& outside)> fault;
    const std::string* console;
};

// GoogleTest finds this overload by argument type and prints the case name in failures; without
// it, it would dump the bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedPublication : public UpdateCheckTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedPublication, ProgramStartsUnchanged) {
    Publication p;
    GetParam().fault(p, local_.path());
    Publish(p);
    EXPECT_EQ(Run(), *GetParam().console);
    Expect_Old_Program_Kept();
    Expect_Nothing_Escaped();
    // A fault in the list must stop the check before the user is asked. Faults in the package show
    // up only after the user has accepted, so there a question is expected.
    if (*GetParam().console == kNoUpdate) {
        EXPECT_TRUE(asked_.empty());
    }
}

const RefusalCase kRefusals[] = {
    {"BadSignature", [](Publication& p, const fs::path&) { p.foreign_key = true; }, &kNoUpdate},
    {"ListChangedAfterSigning",
     [](Publication& p, const fs::path&) {
         // If the added line were believed, 9.9.9 would be the newest release and would be
         // offered.
         p.after_signing = "release stable 9.9.9 x.tar.gz 5 " + std::string(64, 'a') + "\n";
     },
     &kNoUpdate},
    {"Downgrade", [](Publication& p, const fs::path&) { p.version = "1.0.1"; }, &kNoUpdate},
    {"ListOfOtherProgram", [](Publication& p, const fs::path&) { p.app = "Outro_Programa"; }, &kNoUpdate},
    {"PackageNameWithPath",
     [](Publication& p, const fs::path&) {
         // The entry is correctly signed and newer than the valid 1.0.3. The expected text has no
         // offer at all, so the bad name must not make the check fall back to 1.0.3.
         p.extra_lines = "release stable 1.0.4 ../escaped.tar.gz 5 " + std::string(64, 'a') + "\n";
     },
     &kNoUpdate},
    {"WrongHash", [](Publication& p, const fs::path&) { p.wrong_hash = true; }, &kDownloadRefused},
    {"PackageLongerThanListed", [](Publication& p, const fs::path&) { p.size_delta = -5; },
     &kDownloadRefused},
    {"PackageShorterThanListed", [](Publication& p, const fs::path&) { p.size_delta = 5; },
     &kDownloadRefused},
    {"PathTraversal",
     [](Publication& p, const fs::path&) {
         // Counted from data/staging/1.0.3, three steps up is the local folder of the test, where
         // Expect_Nothing_Escaped would find the file.
         p.members.push_back({"../../../escaped.txt", 'f', "x"});
     },
     &kExtractRefused},
    {"TraversalInsideName",
     [](Publication& p, const fs::path&) {
         // The first step up only cancels Imagem, so the path needs four to reach the same place.
         // A check of the start of the name alone would miss it.
         p.members.push_back({"Imagem/../../../../escaped.txt", 'f', "x"});
     },
     &kExtractRefused},
    {"AbsolutePath",
     [](Publication& p, const fs::path& outside) {
         p.members.push_back({(outside / "escaped.txt").string(), 'f', "x"});
     },
     &kExtractRefused},
    {"LinkLeavesFolder",
     [](Publication& p, const fs::path&) {
         // The second member has no dots in its name; it would leave the folder only by being
         // written through the link that the first one creates.
         p.members.push_back({"escaped", 'l', "../../.."});
         p.members.push_back({"escaped/escaped.txt", 'f', "x"});
     },
     &kExtractRefused},
    {"AbsoluteLink",
     [](Publication& p, const fs::path& outside) {
         p.members.push_back({"lib/escaped", 'l', outside.string()});
     },
     &kExtractRefused},
    {"LinkChainLeavesFolder",
     [](Publication& p, const fs::path&) {
         // Each link looks inside on its own; followed together they end above the folder.
         p.members.push_back({"sub", 'd', ""});
         p.members.push_back({"up", 'l', "sub/.."});
         // Read as text, up/.. is the folder itself. On disk, up leads to sub/.., which is the
         // folder, and the next .. goes to its parent.
         p.members.push_back({"escaped", 'l', "up/.."});
     },
     &kExtractRefused},
    {"HardLinkLeavesFolder",
     [](Publication& p, const fs::path&) {
         // From data/staging/1.0.3 this target is the installed program itself, so an accepted
         // link would share its data with a file outside the install folder.
         p.members.push_back({"escaped", 'h', "../../../install/Quiral_Serial_TCP"});
     },
     &kExtractRefused},
    {"NamedPipe",
     [](Publication& p, const fs::path&) {
         p.members.push_back({"escaped-pipe", 'p', ""});
     },
     &kExtractRefused},
    {"PackageWithoutProgram", [](Publication& p, const fs::path&) { p.members.erase(p.members.begin()); },
     &kExtractRefused},
    {"NotAnArchive", [](Publication& p, const fs::path&) { p.raw_package = "not an archive at all"; },
     &kExtractRefused},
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
    Expect_Old_Program_Kept();
}

const ServiceCase kServices[] = {
    {"ServiceDown",
     [](ClientConfig& c, InstallContext&, const auto& url, int) {
         c.UPDATE_URLS = {url("127.0.0.1:" + std::to_string(Closed_Port()), "https")};
     }},
    {"ServiceSilent",
     [](ClientConfig& c, InstallContext&, const auto& url, int silent) {
         // The silent port never ends the connection, so this limit decides how long the case
         // runs.
         c.HTTP_TIMEOUT = 1;
         c.UPDATE_URLS = {url("127.0.0.1:" + std::to_string(silent), "https")};
     }},
    {"UntrustedCertificate", [](ClientConfig&, InstallContext& x, const auto&, int) { x.ca_file.clear(); }},
    {"PlainHttp",
     [](ClientConfig& c, InstallContext&, const auto&, int) {
         std::string& u = c.UPDATE_URLS[0];
         // Replaces the five letters of "https" and keeps host, port and path, so only the scheme
         // differs from a working address.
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

TEST(UpdateVersions, CompareByNumber) {
    struct Row {
        const char* a;
        const char* b;
        int order;
    };
    const Row rows[] = {
        {"1.0.10", "1.0.9", 1}, {"1.0", "1.0.0", 0}, {"2", "1.9.9", 1}, {"1.0.2", "1.0.3", -1}};
    for (const Row& r : rows) {
        // Both texts of a row must parse, because the results are dereferenced unchecked. The next
        // line reduces the order to -1, 0 or 1, so only the sign of Compare_Versions counts.
        const int order = Compare_Versions(*Parse_Version(r.a), *Parse_Version(r.b));
        EXPECT_EQ((order > 0) - (order < 0), r.order) << r.a << " vs " << r.b;
    }
    // Empty parts, letters, signs and trailing spaces are refused outright and not read as zero or
    // cut off.
    for (const char* bad : {"", "1..0", "1.0a", "-1", "1.", ".1", "1.0 "})
        EXPECT_FALSE(Parse_Version(bad)) << bad;
}

TEST(UpdateEntry, UnconfiguredBuildStartsNormally) {
    if (!ClientConfig().UPDATE_URLS.empty()) GTEST_SKIP() << "this build names an update service";
    // A writable array, since argv holds pointers to non-const char. The list ends with a null
    // pointer as in a real main.
    char name[] = "Quiral_Serial_TCP";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStdout();
    Executa_Verificacao_Atualizacao(1, argv);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(UpdatePromptWx, NoDisplayCountsAsNo) {
    // Both variables are removed for the rest of the process, so tests that run later see no
    // display either.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WxUpdatePrompt prompt({"Quiral_Serial_TCP"});
    EXPECT_FALSE(prompt.Ask("1.0.2", "1.0.3"));
}

}  // namespace
