// The bytes a memory table stores of the shared reference catalog, pinned:
// however the table is filled (over a data driver, from the open query, from
// its own binary or text stream), it saves the same binary and text forms,
// and those are the bytes the table saved when they were first recorded.
// A faster reading or writing path must not change a single byte.
#include "bench/support/referencecatalog.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/scopeexit.h"
#include "tests/gridlib/memtable/memtablestreams.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace memtabletest;

// The first references of the benchmarks' catalog: every kind of value it
// holds (Cyrillic and Latin texts, missing abstracts, numbers, paths).
constexpr int References = 2000;
constexpr const char* BinarySha256 = "a4a28369fa7d781ebf9f160d42055fe1c9855b9acc21aa07d3f174f45e6b8c25";
constexpr const char* TextSha256 = "dd967ac63a15d3fdf16df8763a6e07d002416f275eda440e0ff759d65c3acce0";

std::string sha256(const QByteArray& Bytes) {
  return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

class StoredBytesTest : public ::testing::Test {
protected:
  StoredBytesTest() {
    Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
    Connection->Params()->Add(QStringLiteral("Database=") + refcatalog::catalogFile(References).Path());
    Connection->Open();
    Query->SetConnection(Connection);
    Query->SQL()->SetText(QStringLiteral("select * from bibliona"));
  }
  ~StoredBytesTest() override {
    Query->Free();
    Connection->Free();
  }

  TFDConnection* Connection = new TFDConnection(nullptr);
  TFDQuery* Query = new TFDQuery(nullptr);
};

TEST_F(StoredBytesTest, EveryWayOfFillingTheTableStoresThePinnedBytes) {
  auto* Driver = new TDataDriverEh(nullptr);
  auto* OverDriver = new TMemTableEh(nullptr);
  auto* Loaded = new TMemTableEh(nullptr);
  auto* Reloaded = new TMemTableEh(nullptr);
  const TScopeExit FreeAll([&] {
    Reloaded->Free();
    Loaded->Free();
    OverDriver->Free();
    Driver->Free();
  });
  Driver->SetProviderDataSet(Query);
  OverDriver->SetFetchAllOnOpen(true);
  OverDriver->SetDataDriver(Driver);
  OverDriver->Open();
  ASSERT_EQ(OverDriver->RecordCount(), References);
  const QByteArray Binary = savedTable(OverDriver, dfmBinaryEh);
  const QByteArray Text = savedTable(OverDriver, dfmTextEh);
  EXPECT_EQ(sha256(Binary), BinarySha256);
  EXPECT_EQ(sha256(Text), TextSha256);

  Query->Open();
  Loaded->DefaultLoadFromDataSet(Query, 0, lmCopy, /*UseCachedUpdates=*/false);
  EXPECT_EQ(savedTable(Loaded, dfmBinaryEh), Binary) << "loaded from the query";

  loadTable(Reloaded, Text);
  EXPECT_EQ(savedTable(Reloaded, dfmBinaryEh), Binary) << "read from the text form";
  loadTable(Reloaded, Binary);
  EXPECT_EQ(savedTable(Reloaded, dfmTextEh), Text) << "read from the binary form";
}

}  // namespace
