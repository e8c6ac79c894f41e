// SPDX-License-Identifier: GPL-3.0-or-later
// The register on a real PostgreSQL server that this program starts: the
// same schema and migrations as SQLite, two writers at once, a read-only
// role, a baseline changed from an older view, and filing while the server
// is down, shared once when it is back. One server for every case (starting
// one costs seconds); the cases run in this order and share its databases.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include "../../core/register/RegisterFixtures.h"
#include "core/frame/AppState.h"
#include "core/register/Register.h"
#include "core/register/RegisterLocation.h"
#include "core/register/RegisterSchema.h"
#include "core/register/RegisterServerEngine.h"
#include "core/register/RegisterSharing.h"
#include "core/register/RegisterTexts.h"
#include "support/CliRun.h"
#include "support/PgServer.h"

using namespace karvel;
using namespace karvel::test;

namespace {

PgServer* server = nullptr;

// The roles and database as the README tells an administrator to make them.
const char* kSetup =
    "CREATE ROLE karvel_admin LOGIN;"
    "CREATE ROLE karvel_writer NOLOGIN;"
    "CREATE ROLE karvel_reader NOLOGIN;"
    "CREATE ROLE alice LOGIN IN ROLE karvel_writer;"
    "CREATE ROLE bob LOGIN IN ROLE karvel_writer;"
    "CREATE ROLE guest LOGIN IN ROLE karvel_reader;";
const char* kGrants =
    "ALTER DEFAULT PRIVILEGES FOR ROLE karvel_admin IN SCHEMA public "
    "GRANT SELECT ON TABLES TO karvel_reader;"
    "ALTER DEFAULT PRIVILEGES FOR ROLE karvel_admin IN SCHEMA public "
    "GRANT SELECT, INSERT, UPDATE ON TABLES TO karvel_writer;"
    "ALTER DEFAULT PRIVILEGES FOR ROLE karvel_admin IN SCHEMA public "
    "GRANT USAGE ON SEQUENCES TO karvel_writer;";

class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server = new PgServer;
    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    ASSERT_TRUE(server->sql(kSetup, &error)) << error.toStdString();
    for (const char* db : {"karvel", "karvel_old"}) {
      ASSERT_TRUE(
          server->sql(QStringLiteral("CREATE DATABASE %1 OWNER karvel_admin").arg(db), &error))
          << error.toStdString();
      ASSERT_TRUE(server->sql(kGrants, &error, db, "karvel_admin")) << error.toStdString();
    }
  }
  void TearDown() override {
    delete server;
    server = nullptr;
  }
};

QString uri(const QString& role, const QString& db = "karvel") { return server->uri(role, db); }

bool startServer() {
  QString error;
  const bool ok = server->start(&error);
  EXPECT_TRUE(ok) << error.toStdString();
  return ok;
}

RegisterAddRequest request(const QString& value, int day, const QString& segment = "A") {
  RegisterAddRequest r;
  r.site = "North";
  r.segment = segment;
  r.fileName = QStringLiteral("R%1.HTM").arg(value);
  r.bytes = resultBytes(value, dateLine(day));
  r.technician = "Ana";
  return r;
}

QStringList columnsOf(QSqlDatabase& db, const QString& table) {
  QStringList out;
  const QSqlRecord r = db.record(table);
  for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
  return out;
}

// A copy of karvel-cli in a folder of its own: one technician's laptop,
// with its own settings file and local register.
struct Laptop {
  QTemporaryDir dir;
  CliSetting cli;
  explicit Laptop(const QString& location) {
    cli.program = dir.filePath("karvel-cli");
    QFile::copy(QStringLiteral(KARVEL_APPDIR "/karvel-cli"), cli.program);
    QFile ini(dir.filePath("karvel.ini"));
    if (ini.open(QIODevice::WriteOnly))
      // The two first lines (language flag, working folder), then the named ones.
      ini.write(
          ("1 0\n" + dir.path() + "\ntechnician=Carol\nregister=" + location + "\n").toUtf8());
  }
  QString localRegister() const { return dir.filePath("register.sqlite"); }
  CliRun run(const QStringList& args) const { return runCliAs(args, cli); }
};

int count(const QString& text, const QString& part) { return int(text.count(part)); }

}  // namespace

TEST(ServerRegister, TheSchemaIsMadeAndMigratedAsOnSqlite) {
  QTemporaryDir dir;
  Register local, shared;
  QString error;
  ASSERT_TRUE(local.open(dir.filePath("r.sqlite"), English, &error)) << error.toStdString();
  ASSERT_TRUE(shared.open(uri("karvel_admin"), English, &error)) << error.toStdString();
  EXPECT_TRUE(shared.isServer());
  EXPECT_EQ(shared.versionAtOpen(), 0) << "made new";
  EXPECT_TRUE(shared.cannotFileReason().isEmpty());

  // The same tables and columns, in the same order, on both engines.
  QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "cmp-sqlite");
  sqlite.setDatabaseName(dir.filePath("r.sqlite"));
  QSqlDatabase pg = QSqlDatabase::addDatabase("QPSQL", "cmp-pg");
  RegisterServerEngine::configure(pg, *parseServerLocation(uri("karvel_admin"), English, nullptr));
  ASSERT_TRUE(sqlite.open() && pg.open());
  for (const char* table :
       {"register_info", "site", "segment", "result", "result_file", "measurement"})
    EXPECT_EQ(columnsOf(pg, table), columnsOf(sqlite, table)) << table;

  // A version-2 register on the server takes the same migration, data kept.
  {
    QSqlDatabase old = QSqlDatabase::addDatabase("QPSQL", "old-pg");
    RegisterServerEngine::configure(
        old, *parseServerLocation(uri("karvel_admin", "karvel_old"), English, nullptr));
    ASSERT_TRUE(old.open());
    QSqlQuery q(old);
    for (const QString& s : RegisterServerEngine::schemaStatements(RegisterSchema::firstVersion() +
                                                                   RegisterSchema::migrationTo(2)))
      ASSERT_TRUE(q.exec(RegisterServerEngine::schemaText(s))) << s.toStdString();
    ASSERT_TRUE(
        q.exec("INSERT INTO register_info VALUES ('application', 'karvel-register'), "
               "('schema_version', '2')"));
    ASSERT_TRUE(q.exec("INSERT INTO site (name) VALUES ('Old site')"));
    old.close();
  }
  QSqlDatabase::removeDatabase("old-pg");
  Register migrated;
  ASSERT_TRUE(migrated.open(uri("karvel_admin", "karvel_old"), English, &error))
      << error.toStdString();
  EXPECT_EQ(migrated.versionAtOpen(), 2);
  const auto sites = migrated.sites(&error);
  ASSERT_TRUE(sites);
  ASSERT_EQ(sites->size(), 1u);
  EXPECT_EQ(sites->front().name, "Old site");
  ASSERT_TRUE(migrated.add(request("50.0", 1), &error)) << error.toStdString();
  sqlite.close();
  pg.close();
}

TEST(ServerRegister, ResultsAreFiledListedComparedAndCheckedOnTheServer) {
  Register reg;
  QString error;
  ASSERT_TRUE(reg.open(uri("alice"), English, &error)) << error.toStdString();
  const auto first = reg.add(request("52.1", 2), &error);
  ASSERT_TRUE(first) << error.toStdString();
  ASSERT_TRUE(reg.add(request("52.4", 3), &error)) << error.toStdString();
  const auto again = reg.add(request("52.1", 2, "B"), &error);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->alreadyFiled);
  EXPECT_EQ(again->id, first->id);
  EXPECT_EQ(again->segment, "A") << "where it was filed first";

  RegisterAddRequest otherBus = request("52.9", 4);
  otherBus.bytes = resultBytes("52.9", dateLine(4), "CAN - 500 kbit/s");
  EXPECT_FALSE(reg.add(otherBus, &error));
  EXPECT_TRUE(error.contains("CAN - 500 kbit/s")) << error.toStdString();

  RegisterFilter filter;
  filter.site = "North";
  filter.segment = "A";
  filter.text = "ana";
  const auto listed = reg.list(filter, &error);
  ASSERT_TRUE(listed) << error.toStdString();
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ(reg.originalBytes(first->id, &error).value_or(QByteArray()),
            resultBytes("52.1", dateLine(2)))
      << "bytes kept exactly (bytea)";
  const auto rows = reg.measurements(first->id, &error);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_NEAR(rows->front().value.value_or(0), 52.1e-6, 1e-12);
  EXPECT_FALSE(rows->front().name.isEmpty());

  const auto c = reg.compareSegment("North", "A", false, CompareOptions{}, &error);
  ASSERT_TRUE(c) << error.toStdString();
  const auto problems = reg.check(&error);
  ASSERT_TRUE(problems) << error.toStdString();
  EXPECT_TRUE(problems->isEmpty()) << problems->join('\n').toStdString();
  EXPECT_FALSE(reg.backup("/tmp/never.sqlite", &error));
  EXPECT_TRUE(error.contains("pg_dump"));
}

TEST(ServerRegister, TwoProgramsFilingIntoOneSegmentAtOnceBothSucceed) {
  QTemporaryDir dir;
  // Distinct results into a new segment, and the same result from both.
  for (int round = 0; round < 3; ++round) {
    const QString segment = QStringLiteral("Race%1").arg(round);
    QStringList mine[2];
    for (int who = 0; who < 2; ++who)
      for (int i = 0; i < 3; ++i)
        mine[who] << writeResult(
            dir, QStringLiteral("W%1-%2-%3.HTM").arg(round).arg(who).arg(i),
            resultBytes(QStringLiteral("%1.%2%3").arg(60 + round).arg(who).arg(i),
                        dateLine(5 + i)));
    const QString same = writeResult(dir, QStringLiteral("S%1.HTM").arg(round),
                                     resultBytes(QStringLiteral("7%1.5").arg(round), dateLine(9)));
    QProcess p[2];
    const char* roles[2] = {"alice", "bob"};
    for (int who = 0; who < 2; ++who)
      p[who].start(KARVEL_APPDIR "/karvel-cli",
                   QStringList{"register", "add", same} + mine[who] +
                       QStringList{"--site", "Race site", "--segment", segment, "--register",
                                   uri(roles[who]), "--format", "csv"});
    QString out;
    for (QProcess& one : p) {
      ASSERT_TRUE(one.waitForFinished(60000));
      EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
      out += QString::fromUtf8(one.readAllStandardOutput());
    }
    EXPECT_EQ(count(out, ",false,"), 7) << out.toStdString();
    EXPECT_EQ(count(out, ",true,"), 1) << "the same result filed once" << out.toStdString();

    Register reg;
    QString error;
    ASSERT_TRUE(reg.open(uri("alice"), English, &error));
    RegisterFilter filter;
    filter.site = "Race site";
    filter.segment = segment;
    const auto listed = reg.list(filter, &error);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 7u);
    const auto segments = reg.segments("Race site", &error);
    ASSERT_TRUE(segments);
    EXPECT_EQ(segments->size(), std::size_t(round + 1)) << "one segment, not two";
  }
}

TEST(ServerRegister, AReadOnlyRoleListsAndComparesButIsToldItCannotFile) {
  QTemporaryDir dir;
  const QString file = writeResult(dir, "G.HTM", resultBytes("55.5", dateLine(12)));
  const CliRun list = runCli({"register", "list", "--register", uri("guest")});
  EXPECT_EQ(list.code, 0) << list.err.toStdString();
  EXPECT_TRUE(list.out.contains("R52.1.HTM"));
  const CliRun compare = runCli(
      {"register", "compare", "--site", "North", "--segment", "A", "--register", uri("guest")});
  EXPECT_EQ(compare.code, 0) << compare.err.toStdString();

  const CliRun add = runCli(
      {"register", "add", file, "--site", "North", "--segment", "A", "--register", uri("guest")});
  EXPECT_EQ(add.code, 1);
  EXPECT_TRUE(add.err.contains("The role guest may read the register")) << add.err.toStdString();
  EXPECT_FALSE(add.err.contains("42501")) << "said in words, not the server's code";

  Register reg;
  QString error;
  ASSERT_TRUE(reg.open(uri("guest"), French, &error)) << error.toStdString();
  EXPECT_EQ(reg.cannotFileReason(),
            pick(registertext::kReadOnlyRole, French).arg("guest", reg.displayName()));
  const auto listed = reg.list({}, &error);
  ASSERT_TRUE(listed && !listed->empty());
  // A write the privileges forbid, named as such.
  EXPECT_FALSE(reg.setBaseline(listed->front().id, &error));
  EXPECT_TRUE(error.contains("guest")) << error.toStdString();
  // A site's customer too (the register window tells this, never "saved").
  error.clear();
  EXPECT_FALSE(reg.setSiteDetails("North", "ACME", "notes", &error));
  EXPECT_EQ(error, reg.cannotFileReason());
}

TEST(ServerRegister, ABaselineChangedFromAnOlderViewIsRefusedNamingWhoAndWhen) {
  Register alice, bob;
  QString error;
  ASSERT_TRUE(alice.open(uri("alice"), English, &error));
  ASSERT_TRUE(bob.open(uri("bob"), English, &error));
  alice.setTechnician("Alice Martin");
  bob.setTechnician("Bob Stone");
  RegisterFilter filter;
  filter.site = "North";
  filter.segment = "A";
  const auto aliceView = alice.list(filter, &error);
  const auto bobView = bob.list(filter, &error);
  ASSERT_TRUE(aliceView && bobView && aliceView->size() == 2);

  ASSERT_TRUE(bob.setBaseline(bobView->at(0).id, bobView->at(0).baselineChanges, &error))
      << error.toStdString();
  EXPECT_FALSE(alice.setBaseline(aliceView->at(1).id, aliceView->at(1).baselineChanges, &error));
  EXPECT_TRUE(error.contains("Bob Stone (bob)")) << error.toStdString();
  EXPECT_TRUE(error.contains(QDate::currentDate().toString("yyyy-MM-dd"))) << error.toStdString();
  const auto segments = alice.segments("North", &error);
  ASSERT_TRUE(segments);
  EXPECT_EQ(segments->front().baselineId, bobView->at(0).id) << "Bob's change stands";
  EXPECT_EQ(segments->front().baselineChangedBy, "Bob Stone (bob)");

  // From a fresh view the change goes through.
  const auto fresh = alice.list(filter, &error);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(alice.setBaseline(fresh->at(1).id, fresh->at(1).baselineChanges, &error))
      << error.toStdString();
}

TEST(ServerRegister, ResultsFiledWhileTheServerIsDownAreSharedOnceWhenItIsBack) {
  QTemporaryDir files;
  const QString f1 = writeResult(files, "OFF1.HTM", resultBytes("81.0", dateLine(20)));
  const QString f2 = writeResult(files, "OFF2.HTM", resultBytes("82.0", dateLine(21)));
  const QString f3 = writeResult(files, "OFF3.HTM", resultBytes("83.0", dateLine(22)));
  const QString f4 = writeResult(files, "OFF4.HTM", resultBytes("85.0", dateLine(24)));
  Laptop laptop(uri("alice"));
  const QStringList place = {"--site", "Field", "--segment", "F1"};
  const QString serverName = parseServerLocation(uri("alice"), English, nullptr)->displayName();

  // A connection open when the server stops says that it was lost.
  Register open;
  QString error;
  ASSERT_TRUE(open.open(uri("alice"), English, &error));
  ASSERT_TRUE(server->stop(&error)) << error.toStdString();
  EXPECT_FALSE(open.add(request("84.0", 23), &error));
  EXPECT_TRUE(open.connectionLost()) << error.toStdString();
  open.close();

  // Offline: said once, naming the server and the cause; filed locally.
  CliRun add = laptop.run(QStringList{"register", "add", f1, f3} + place);
  EXPECT_EQ(add.code, 0) << add.err.toStdString();
  EXPECT_EQ(count(add.err, "cannot be reached"), 1) << add.err.toStdString();
  EXPECT_TRUE(add.err.contains(serverName)) << add.err.toStdString();
  add = laptop.run(QStringList{"register", "add", f1} + place);
  EXPECT_TRUE(add.out.contains("already filed")) << add.out.toStdString();
  const CliRun list = laptop.run({"register", "list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_TRUE(list.out.contains("OFF1.HTM") && list.out.contains("OFF3.HTM"));
  {
    Register local;
    ASSERT_TRUE(local.open(laptop.localRegister(), English, &error));
    RegisterFilter waiting;
    waiting.pendingServer = serverName;
    EXPECT_EQ(local.list(waiting, &error).value_or(std::vector<RegisterEntry>{}).size(), 2u);
  }
  const CliRun syncDown = laptop.run({"register", "sync"});
  EXPECT_EQ(syncDown.code, 1);
  EXPECT_TRUE(syncDown.err.contains("cannot be reached"));

  // Back: OFF3 was meanwhile filed on the server by someone else.
  ASSERT_TRUE(startServer());
  {
    Register bob;
    ASSERT_TRUE(bob.open(uri("bob"), English, &error));
    RegisterAddRequest r;
    r.site = "Field";
    r.segment = "F1";
    r.technician = "Bob";
    ASSERT_TRUE(bob.addFile(f3, r, &error)) << error.toStdString();
  }
  CliRun sync = laptop.run({"register", "sync"});
  EXPECT_EQ(sync.code, 0) << sync.err.toStdString();
  EXPECT_TRUE(sync.out.contains("2 result(s) filed offline sent")) << sync.out.toStdString();
  sync = laptop.run({"register", "sync"});
  EXPECT_EQ(sync.code, 0);
  EXPECT_TRUE(sync.out.contains("0 result(s)")) << sync.out.toStdString();

  // Filed offline again, then shared by the next opening on its own.
  ASSERT_TRUE(server->stop(&error));
  add = laptop.run(QStringList{"register", "add", f2} + place);
  EXPECT_EQ(add.code, 0) << add.err.toStdString();
  ASSERT_TRUE(startServer());
  const CliRun back = laptop.run({"register", "list", "--site", "Field"});
  EXPECT_EQ(back.code, 0) << back.err.toStdString();
  EXPECT_TRUE(back.err.contains("1 result(s) filed offline sent")) << back.err.toStdString();
  EXPECT_FALSE(back.err.contains("cannot be reached"));

  // Once more, sent by the windows' start on a worker thread of its own.
  ASSERT_TRUE(server->stop(&error));
  add = laptop.run(QStringList{"register", "add", f4} + place);
  EXPECT_EQ(add.code, 0) << add.err.toStdString();
  EXPECT_EQ(shareAtStart(uri("alice"), laptop.localRegister(), English).shared.sent, 0);
  ASSERT_TRUE(startServer());
  RegisterOpening atStart;
  QThread* worker = QThread::create(
      [&] { atStart = shareAtStart(uri("alice"), laptop.localRegister(), English); });
  worker->start();
  ASSERT_TRUE(worker->wait(30000));
  delete worker;
  EXPECT_EQ(atStart.shared.sent, 1) << atStart.shared.problems.join('\n').toStdString();
  EXPECT_EQ(atStart.serverName, serverName);

  // One copy of each on the server; none waits any more.
  Register reg;
  ASSERT_TRUE(reg.open(uri("alice"), English, &error));
  RegisterFilter field;
  field.site = "Field";
  const auto onServer = reg.list(field, &error);
  ASSERT_TRUE(onServer);
  QStringList names;
  for (const RegisterEntry& e : *onServer) names << e.fileName;
  names.sort();
  EXPECT_EQ(names, (QStringList{"OFF1.HTM", "OFF2.HTM", "OFF3.HTM", "OFF4.HTM"}));
  for (const RegisterEntry& e : *onServer) {
    EXPECT_TRUE(e.pendingServer.isEmpty());
    if (e.fileName == "OFF1.HTM") {
      EXPECT_EQ(e.technician, "Carol");
      // Where it came from goes with it to the server.
      EXPECT_EQ(e.sourcePath, QFileInfo(f1).absoluteFilePath());
      EXPECT_EQ(originOf(e), ResultOrigin::File);
    }
  }
  EXPECT_EQ(waitingCount(laptop.localRegister(), serverName, English), 0);
}

TEST(ServerRegister, AnAddressWithAPasswordOrAnUnknownServerIsToldPlainly) {
  const CliRun password =
      runCli({"register", "list", "--register", "postgresql://alice:secret@localhost/karvel"});
  EXPECT_EQ(password.code, 1);
  EXPECT_TRUE(password.err.contains("~/.pgpass")) << password.err.toStdString();
  EXPECT_FALSE(password.err.contains("secret"));
  // A server that answers and refuses is no offline case.
  const CliRun noDb = runCli({"register", "list", "--register", uri("alice", "nowhere")});
  EXPECT_EQ(noDb.code, 1);
  EXPECT_TRUE(noDb.err.contains("cannot be opened")) << noDb.err.toStdString();
  EXPECT_FALSE(noDb.err.contains("cannot be reached"));
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ServerEnvironment);
  return RUN_ALL_TESTS();
}
