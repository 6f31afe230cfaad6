/*
 * Checks the grid model over a data source. A query on a SQLite file under an .mdb name feeds a
 * data source, and the model shows records as rows and fields as columns. A table view attached to
 * the model keeps its current row and the query's cursor in step, in both directions. Fixture
 * members are destroyed in reverse order, so the view goes before the model, and the model before
 * the source and the query.
 */
#include "platform/ado/DataSetModel.h"
#include "platform/ado/Connection.h"
#include "platform/ado/tests/Fixtures.h"

#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zz::ado {
namespace {

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        connection_.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                        test::MakeSqliteFile(folder_.filePath(QStringLiteral("people.mdb"))));
        query_.SetConnection(&connection_);
        query_.SQL().Add(QStringLiteral("select * from people"));
        query_.Open();
        source_.SetDataSet(&query_);
        model_.Attach(view_);
    }

    QString Cell(int row, int column) { return model_.index(row, column).data().toString(); }

    QTemporaryDir folder_;
    TADOConnection connection_;
    TADOQuery query_;
    TDataSource source_;
    // model_ takes source_ when it is constructed, so it must stay declared after source_.
    DataSetModel model_{source_};
    QTableView view_;
};

TEST_F(Grid, ShowsOneRowPerRecordAndOneColumnPerField) {
    EXPECT_EQ(model_.rowCount(), 3);
    EXPECT_EQ(model_.columnCount(), 4);
    EXPECT_EQ(model_.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("张三"));
    // A blob field shows as (BLOB) rather than its bytes, and cell (1, 3) shows as empty text.
    EXPECT_EQ(Cell(0, 2), QStringLiteral("(BLOB)"));
    EXPECT_EQ(Cell(1, 3), QString());
    // SetColumns chooses and orders columns by field name, matched without regard to case; an
    // empty list shows every field again.
    model_.SetColumns({QStringLiteral("AGE"), QStringLiteral("name")});
    EXPECT_EQ(model_.columnCount(), 2);
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal).toString(), QStringLiteral("AGE"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("Li"));
    model_.SetColumns({});
    EXPECT_EQ(model_.columnCount(), 4);
    model_.SetAlignment(Qt::AlignCenter);
    EXPECT_EQ(model_.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST_F(Grid, KeepsItsCurrentRowAndTheCursorTogether) {
    int scrolled = 0;
    query_.SetAfterScroll([&](TCustomADODataSet&) { ++scrolled; });
    EXPECT_EQ(view_.currentIndex().row(), 0);
    // Picking row 2 in the view moves the cursor to record 3, since RecNo counts from 1, and fires
    // AfterScroll once; Prior then moves the view's row back to 1.
    view_.setCurrentIndex(model_.index(2, 1));
    EXPECT_EQ(query_.RecNo(), 3);
    EXPECT_EQ(scrolled, 1);
    query_.Prior();
    EXPECT_EQ(view_.currentIndex().row(), 1);
    EXPECT_EQ(scrolled, 2);
}

TEST_F(Grid, FollowsPostsDeletesAndAnotherDataSet) {
    query_.Locate(QStringLiteral("id"), 2);
    query_.Delete();
    EXPECT_EQ(model_.rowCount(), 2);
    // After a delete, the view's row follows the record the cursor landed on.
    EXPECT_EQ(view_.currentIndex().row(), query_.RecNo() - 1);
    query_.Edit();
    query_.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("改"));
    query_.Post();
    EXPECT_EQ(Cell(query_.RecNo() - 1, 1), QStringLiteral("改"));

    TADOTable other;
    other.SetConnection(&connection_);
    other.SetTableName(QStringLiteral("zeta"));
    other.Open();
    // Switching data sets rebuilds rows and columns (zeta has one field and no rows), and closing
    // the shown data set leaves the grid empty.
    source_.SetDataSet(&other);
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_EQ(model_.columnCount(), 1);
    source_.SetDataSet(&query_);
    query_.Close();
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_EQ(model_.columnCount(), 0);
}

} // namespace
} // namespace zz::ado
