// The ostrakan commands in-process on a fresh site: init, the checks serve makes before it
// listens, passwd, and generate. (The binary itself is run by the HTTP folder's test.)
#include "engine/commands.h"
#include "engine/command_line.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

#include "access/md5.h"
#include "engine/generate_command.h"
#include "engine/migrate_command.h"
#include "support/database_holder.h"
#include "support/holds.h"
#include "support/page_harness.h"

namespace ostrakan::engine {
namespace {

namespace fs = std::filesystem;
using testing::Holds;
using testing::Sql;
using testing::SqlValue;

std::string Digest(const std::string& password) {
  return ToUtf8(Md5(FromUtf8(password)));
}

// CheckSite as the serving user sees it when that is not root: access() asks about the real
// user, so as root the real user is "nobody" for the check.
std::string CheckAsOtherUser(const fs::path& site) {
  if (::geteuid() != 0) return CheckSite(site);
  if (::setreuid(65534, 0) != 0) return "setreuid failed";
  std::string problem = CheckSite(site);
  if (::setreuid(0, 0) != 0) std::abort();
  return problem;
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunInit({site_, from_, "admin", "secret123"}, out_, err_), 0) << err_.str();
  }
  // The password a command printed (once, on a line of its own).
  std::string Printed() const {
    const size_t at = out_.str().find("Password: ");
    return at == std::string::npos ? "" : out_.str().substr(at + 10, 12);
  }
  std::string Value(const std::string& sql) const { return SqlValue(db_, sql); }
  template <typename Options>
  int Run(int (*command)(const Options&, std::ostream&, std::ostream&), Options o) {
    out_.str("");
    err_.str("");
    return command(o, out_, err_);
  }

  testing::TempDir dir_;
  const fs::path from_ = testing::SourceDir() / "site";
  fs::path site_ = dir_.path() / "site", db_ = site_ / "data/ostrakan.db";
  std::ostringstream out_, err_;
};

TEST_F(Commands, InitPrintsAGeneratedPasswordOnceAndOverwritesNothing) {
  ASSERT_EQ(Run(RunInit, {dir_.path() / "b", from_, "admin", std::nullopt}), 0) << err_.str();
  const std::string password = Printed();
  EXPECT_EQ(password.find_first_not_of("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"),
            std::string::npos);
  EXPECT_EQ(SqlValue(dir_.path() / "b/data/ostrakan.db", "select password from admin"),
            Digest(password));

  EXPECT_EQ(Run(RunInit, {site_, from_, "admin", "x1234567"}), 1);
  EXPECT_TRUE(Holds(err_.str(), "not empty"));
  EXPECT_EQ(Value("select password from admin"), Digest("secret123"));
  EXPECT_EQ(Run(RunInit, {dir_.path() / "c", from_, "admin", "with blank"}), 1);
  EXPECT_TRUE(Holds(err_.str(), "sign-in page removes them"));
  EXPECT_FALSE(fs::exists(dir_.path() / "c")) << "nothing half made is left behind";
}

TEST_F(Commands, ServeNamesWhatMakesASiteUnusable) {
  EXPECT_EQ(CheckSite(site_), "");
  EXPECT_TRUE(Holds(CheckSite(dir_.path() / "none"), "does not exist"));
  // Readable by everyone, writable by its owner only: the file, the folder where SQLite makes
  // its journals, or the write-ahead log.
  const fs::path wal = db_.string() + "-wal";
  std::ofstream(wal) << "";
  using enum fs::perms;
  for (auto [path, said] :
       {std::pair<fs::path, std::string>{db_, db_.string() + " is not writable; give"},
        {db_.parent_path(), "database folder"},
        {wal, "ostrakan.db-wal is not writable"}}) {
    fs::permissions(path, owner_all | group_read | group_exec | others_read | others_exec);
    EXPECT_TRUE(Holds(CheckAsOtherUser(site_), said));
    fs::permissions(path, all);
  }
  fs::remove(wal);

  fs::rename(db_, db_.string() + ".away");
  EXPECT_EQ(CheckSite(site_), "the database " + db_.string() + " (DB in Setup.asp) does not exist");
  std::ofstream(db_) << "this is not a database, just text that is long enough to be read";
  EXPECT_TRUE(Holds(CheckSite(site_), "is not usable"));
  std::ofstream(site_ / "Setup.asp") << "DB=\"data/ostrakan.db\"\r\nB=oops oops\r\n";
  EXPECT_TRUE(Holds(CheckSite(site_), "Setup.asp, line 2"));
  fs::remove(site_ / "Setup.asp");
  EXPECT_TRUE(Holds(CheckSite(site_), "has no Setup.asp"));
}

TEST_F(Commands, PasswdLetsTheAdministratorBackInAndRefusesUnknownNamesAndUntypableText) {
  Sql(db_, "update admin set username=''");  // the account page stored an empty name
  Sql(db_, "insert into admin (username, password) values ('webmaster', 'x')");
  // A name that no account has is refused, naming the accounts there are: a typing mistake
  // must not add a second administrator. --add adds it.
  EXPECT_EQ(Run(RunPasswd, {site_, "admin", "fresh123"}), 1);
  EXPECT_TRUE(Holds(err_.str(), "(the administrators are \"\", \"webmaster\")"));
  EXPECT_EQ(Value("select count(*) from admin"), "2");
  ASSERT_EQ(Run(RunPasswd, {site_, "admin", "fresh123", false, true}), 0) << err_.str();

  ASSERT_EQ(Run(RunPasswd, {site_, "admin", std::nullopt, true}), 0) << err_.str();
  const std::string generated = Printed();
  EXPECT_TRUE(out_.str().ends_with("{\"admin\":\"admin\",\"added\":false,\"password\":\"" +
                                   generated + "\"}\n"));

  for (auto [site, name, password, said] :
       {std::tuple{site_, "", "fresh123", "name is empty"},
        {site_, "admin", "it's", "the password may not contain"},
        {dir_.path() / "nothing", "admin", "fresh123", "not a site folder"}}) {
    EXPECT_EQ(Run(RunPasswd, {site, name, password}), 1) << said;
    EXPECT_TRUE(Holds(err_.str(), said));
  }
  EXPECT_EQ(Value("select group_concat(password) from admin where username='admin'"),
            Digest(generated));
}

TEST_F(Commands, GenerateWritesTheChosenCategoriesOrSaysWhyNot) {
  Sql(db_,
      "delete from sort; insert into sort (id, sort, sort_id, alphabetical_id) values "
      "(101, '音乐', 0, 0), (102, '摇滚', 101, 18), (103, '民谣', 101, 13), (104, '体育', 0, 0)");
  auto generate = [&](std::vector<std::string> categories) {
    int status = Run(RunGenerate, {site_, std::move(categories), true});
    const std::string text = out_.str();
    return std::to_string(status) + " " + text.substr(text.rfind('\n', text.size() - 2) + 1);
  };
  EXPECT_EQ(generate({}), "0 {\"files\":4,\"failed\":0}\n") << err_.str();
  EXPECT_TRUE(fs::exists(site_ / "sort_list_104.html") && fs::exists(site_ / "list/list_103.html"));
  EXPECT_EQ(generate({"101"}), "0 {\"files\":3,\"failed\":0}\n");  // with its sub-categories
  EXPECT_EQ(generate({"103", "555"}), "1 {\"files\":1,\"failed\":1}\n");
  EXPECT_TRUE(Holds(err_.str(), "there is no category 555"));
  EXPECT_EQ(generate({"1 or 1=1"}), "1 ");
  EXPECT_TRUE(Holds(err_.str(), "\"1 or 1=1\" is not a category number"));
}

// A command started while another process writes waits for the writer (up to 5 seconds, as the
// pages do) instead of failing at once with "database is locked".
TEST_F(Commands, CommandsWaitForAWriterInsteadOfFailing) {
  Sql(db_, "insert into sort (id, sort, sort_id, alphabetical_id) values (101, '音乐', 0, 0)");
  auto whileHeld = [&](auto run) {
    testing::DatabaseHolder writer(db_, std::chrono::milliseconds(800));
    EXPECT_TRUE(writer.held() && testing::DatabaseHolder::LocksOutAReaderThatDoesNotWait(db_));
    return run();
  };
  EXPECT_EQ(whileHeld([&] { return CheckSite(site_); }), "");
  EXPECT_EQ(whileHeld([&] { return Run(RunGenerate, {site_, {"101"}, true}); }), 0) << err_.str();
  EXPECT_TRUE(fs::exists(site_ / "sort_list_101.html"));
  EXPECT_EQ(whileHeld([&] { return Run(RunPasswd, {site_, "admin", "fresh123"}); }), 0);
  EXPECT_EQ(Value("select password from admin"), Digest("fresh123"));
}

// The one reading of every command's arguments: flags, repeated options and words in any
// order, or a refusal in one sentence.
TEST(CommandLine, ReadsFlagsRepeatedOptionsAndWordsInAnyOrderOrRefusesWithOneSentence) {
  std::string problem;
  const auto line = CommandLine::Read({"list", "--keyword", "电影", "--site", "a", "3", "--json",
                                       "--keyword", "--json", "--site", "b"},
                                      {{"--json"}, {"--site", "--keyword"}, true}, problem);
  ASSERT_TRUE(line) << problem;
  EXPECT_TRUE(line->Has("--json"));
  EXPECT_EQ(*line->Value("--site"), "b");  // the last one given
  EXPECT_EQ(line->Values("--keyword"), (std::vector<std::string>{"电影", "--json"}));
  EXPECT_EQ(line->words(), (std::vector<std::string>{"list", "3"}));
  EXPECT_EQ(line->Value("--other"), nullptr);

  for (const auto& [args, sentence] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--site"}, "--site needs a value"},
           {{"--site", "a", "--sit", "b"}, "unknown option \"--sit\""},
           {{"-json"}, "unknown argument \"-json\""}}) {
    EXPECT_FALSE(CommandLine::Read(args, {{"--json"}, {"--site"}}, problem));
    EXPECT_EQ(problem, sentence);
  }
}

// On PostgreSQL (run by the PostgreSQL run only): init --database and migrate.
class ServerSiteCommands : public Commands {
 protected:
  void SetUp() override {
    if (!testing::OnPostgres()) GTEST_SKIP() << "needs PostgreSQL";
    Commands::SetUp();
  }
  std::string Uri() const { return *database_.address(); }
  testing::TestDatabase database_{testing::TestDatabase::Empty{}};
};

// The tables go into an empty database only, the address goes into the site without a
// password, and serve's check reaches the database through it.
TEST_F(ServerSiteCommands, InitFillsOnlyAnEmptyDatabaseAndServeReachesIt) {
  const fs::path a = dir_.path() / "a", address = a / "data/ostrakan.db";
  ASSERT_EQ(Run(RunInit, {a, from_, "admin", "secret123", Uri()}), 0) << err_.str();
  EXPECT_EQ(testing::ReadFile(address), Uri() + "\n");
  EXPECT_EQ(SqlValue(address, "select password from admin"), Digest("secret123"));
  EXPECT_EQ(CheckSite(a), "");
  for (auto [uri, said] : {std::pair{Uri(), "holds tables already"},
                           {"postgresql://admin:secret@localhost/x", "may not hold a password"}}) {
    EXPECT_EQ(Run(RunInit, {dir_.path() / "b", from_, "admin", "secret123", uri}), 1);
    EXPECT_TRUE(Holds(err_.str(), said));
    EXPECT_FALSE(fs::exists(dir_.path() / "b"));
  }
  std::ofstream(address, std::ios::trunc) << testing::ServerUri("no_such_database") << "\n";
  EXPECT_TRUE(Holds(CheckSite(a), "is not usable"));
}

// A row the new database refuses stops the move with the site still on SQLite and the database
// still empty; once the row is fixed the move copies every row and id.
TEST_F(ServerSiteCommands, MigrateMovesEveryRowOrNothing) {
  Sql(db_,
      "insert into db(id, title, url, time) values (5, 'tab\there', 'a\\b', '2024-01-02 "
      "03:04:05'), (9, '标题\n第二行', null, 'not a date');"
      "insert into keyword(keyword, hot) values ('k', 3)");
  const std::string before = Value("select group_concat(id || title) from db");
  EXPECT_EQ(Run(RunMigrate, {site_, Uri()}), 1);
  EXPECT_TRUE(Holds(err_.str(), "table db"));
  EXPECT_FALSE(ado::ServerAddressIn(db_)) << "the site stays on SQLite";
  EXPECT_EQ(testing::ServerSql(Uri(),
                               "select count(*) from information_schema.tables where "
                               "table_schema = 'public'"),
            "0");

  Sql(db_, "update db set time = null where id = 9");
  ASSERT_EQ(Run(RunMigrate, {site_, Uri(), true}), 0) << err_.str();
  EXPECT_TRUE(Holds(out_.str(), "\"rows\":30"));  // 26 letters
  EXPECT_EQ(ado::ServerAddressIn(db_), Uri());
  EXPECT_EQ(Value("select group_concat(id || title) from db"), before);
  EXPECT_EQ(Value("select time || '|' || password from db, admin where db.id = 5"),
            "2024-01-02 03:04:05|" + Digest("secret123"));
  EXPECT_EQ(SqlValue(db_.string() + ".sqlite", "select count(*) from db"), "2");
  // The record index holds the copied records, none left waiting; new rows come after them.
  EXPECT_EQ(Value("select (select count(*) from db_gram) || ',' || count(*) from db_gram_pending"),
            "2,0");
  EXPECT_EQ(Value("insert into db(title) values ('new') returning id"), "10");
  EXPECT_EQ(Run(RunMigrate, {site_, Uri()}), 1);
}

}  // namespace
}  // namespace ostrakan::engine
