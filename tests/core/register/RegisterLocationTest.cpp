// SPDX-License-Identifier: GPL-3.0-or-later
// Server addresses as a technician types them into the settings or on the
// command line, and the schema's statements as PostgreSQL must take them.
#include <gtest/gtest.h>

#include "core/frame/AppState.h"
#include "core/register/RegisterLocation.h"
#include "core/register/RegisterSchema.h"
#include "core/register/RegisterServerEngine.h"
#include "core/register/RegisterTexts.h"

using namespace karvel;

TEST(RegisterLocation, LibpqUrisAreReadIntoTheirPartsAndNamedWithoutSecrets) {
  EXPECT_TRUE(isServerLocation("  postgresql://a@h/db"));
  EXPECT_TRUE(isServerLocation("POSTGRES://h"));
  EXPECT_FALSE(isServerLocation("/home/ana/register.sqlite"));
  EXPECT_FALSE(isServerLocation("postgresql.sqlite"));

  QString error;
  auto s = parseServerLocation(
      "postgresql://ana%20ruiz@db.example.com:6543/site%2Fregister"
      "?sslmode=require&connect_timeout=2",
      English, &error);
  ASSERT_TRUE(s) << error.toStdString();
  EXPECT_EQ(s->user, "ana ruiz");
  EXPECT_EQ(s->host, "db.example.com");
  EXPECT_EQ(s->port, 6543);
  EXPECT_EQ(s->database, "site/register");
  ASSERT_EQ(s->options.size(), 2u);
  EXPECT_EQ(s->options[0], (std::pair<QString, QString>{"sslmode", "require"}));
  EXPECT_EQ(s->displayName(), "ana ruiz@db.example.com:6543/site/register");

  // A socket folder and the port in the query, as the tests and local
  // servers use them; an IPv6 address in brackets.
  s = parseServerLocation("postgresql://ana@/karvel?host=%2Frun%2Fpostgresql&port=5433", English,
                          &error);
  ASSERT_TRUE(s) << error.toStdString();
  EXPECT_EQ(s->host, "/run/postgresql");
  EXPECT_EQ(s->port, 5433);
  EXPECT_TRUE(s->options.empty());
  s = parseServerLocation("postgresql://[::1]:5432/karvel", English, &error);
  ASSERT_TRUE(s) << error.toStdString();
  EXPECT_EQ(s->host, "::1");
  EXPECT_EQ(s->user, "");
}

TEST(RegisterLocation, PasswordsAndMalformedAddressesAreRefusedSayingWhy) {
  QString error;
  for (const char* withPassword :
       {"postgresql://ana:s3cret@host/db", "postgresql://ana@host/db?password=s3cret"}) {
    EXPECT_FALSE(parseServerLocation(withPassword, English, &error)) << withPassword;
    EXPECT_TRUE(error.contains("~/.pgpass")) << error.toStdString();
    EXPECT_FALSE(error.contains("s3cret")) << "the refusal never repeats the password";
  }
  for (const char* bad :
       {"postgresql://host:99999/db", "postgresql://host:port/db", "postgresql://h/db%2",
        "postgresql://h/db%zz", "postgresql://h/db?sslmod=require", "postgresql://[::1/db",
        "postgresql://h/db?sslmode=a;b", "postgresql://h1,h2/db", "postgresql://h/db?novalue"}) {
    error.clear();
    EXPECT_FALSE(parseServerLocation(bad, German, &error)) << bad;
    EXPECT_TRUE(error.startsWith("Die Adresse des Registerservers")) << error.toStdString();
  }
}

TEST(RegisterLocation, ASchemaReferenceToATableMadeLaterIsAddedOnceBothExist) {
  const QStringList out = RegisterServerEngine::schemaStatements(RegisterSchema::firstVersion());
  ASSERT_EQ(out.size(), RegisterSchema::firstVersion().size() + 1);
  const QString segment = out[2];
  EXPECT_TRUE(segment.startsWith("CREATE TABLE segment"));
  EXPECT_FALSE(segment.contains("REFERENCES result")) << segment.toStdString();
  EXPECT_TRUE(segment.contains("REFERENCES site(id) ON DELETE CASCADE"))
      << "a reference to a table made before stays";
  EXPECT_EQ(out.last(),
            "ALTER TABLE segment ADD FOREIGN KEY (baseline_id) REFERENCES result(id) "
            "ON DELETE SET NULL");
  EXPECT_TRUE(RegisterServerEngine::schemaText(out[3]).contains("id BIGSERIAL PRIMARY KEY"));
  EXPECT_TRUE(RegisterServerEngine::schemaText(out[5]).contains("bytes BYTEA NOT NULL"));
}
