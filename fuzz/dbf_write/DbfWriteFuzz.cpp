// Feeds arbitrary bytes to the DBF writer: the first byte says how many bytes of write script
// follow, the rest is a table with its memo file (fuzz/DbfInput.h). Each write of the script
// (setValue, setValues, append, setDeleted) either works or raises zz::Exception; a refused
// write leaves the table and memo files as they were, byte for byte; after a write the table
// opens again, and a plain text written into a character or memo field reads back as written.
#include "fuzz/DbfInput.h"
#include "platform/dbf/DbfTable.h"
#include "platform/text/Exception.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

class Script {
public:
    explicit Script(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    std::uint8_t next() { return atEnd() ? 0 : std::uint8_t(bytes_[at_++]); }
    QByteArray take(int count) {
        const QByteArray taken = bytes_.mid(at_, count);
        at_ += taken.size();
        return taken;
    }

private:
    QByteArray bytes_;
    qsizetype at_ = 0;
};

// A value to write, and the text it must read back as when it is a plain text (printable ASCII
// without blanks, which every field encoding keeps).
struct Value {
    QVariant value;
    std::optional<QString> plainText;
};

Value NextValue(Script& script) {
    const std::uint8_t kind = script.next() % 5;
    const QByteArray bytes = script.take(script.next() % 40);
    switch (kind) {
    case 0: {
        QString text;
        for (const char c : bytes)
            text += QChar(u'!' + std::uint8_t(c) % 94);
        return {text, text};
    }
    case 1:
        return {QString::fromUtf8(bytes), std::nullopt};
    case 2:
        return {bytes, std::nullopt};
    case 3:
        return {qlonglong(std::int32_t(zz::dbf::ReadLe32(bytes.leftJustified(4, '\0'), 0))), std::nullopt};
    default:
        return {double(std::int32_t(zz::dbf::ReadLe32(bytes.leftJustified(4, '\0'), 0))) / 100, std::nullopt};
    }
}

QByteArray Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<QByteArray> TableFiles() {
    const std::string& folder = fuzz::ScratchFolder();
    return {Contents(folder + "/t.dbf"), Contents(folder + "/t.fpt"), Contents(folder + "/t.dbt")};
}

// Runs one write of the script on table; the written plain text and where it went, if any.
struct Written {
    std::uint32_t record = 0;
    int field = 0;
    std::optional<QString> text;
};

Written RunWrite(Script& script, zz::dbf::Table& table) {
    const std::uint8_t operation = script.next();
    const std::uint32_t record = script.next() % (table.recordCount() + 1);
    const int fields = static_cast<int>(table.fields().size());
    const int field = fields == 0 ? 0 : script.next() % fields;
    switch (operation % 4) {
    case 0: {
        const Value value = NextValue(script);
        table.setValue(record, field, value.value);
        return {record, field, value.plainText};
    }
    case 1: {
        std::vector<QVariant> values;
        for (int i = 0; i <= field; ++i)
            values.push_back(NextValue(script).value);
        table.append(values);
        return {};
    }
    case 2:
        table.setDeleted(record, (operation & 4) != 0);
        return {};
    default: {
        const Value first = NextValue(script);
        const Value second = NextValue(script);
        table.setValues(record,
                        {{field, first.value}, {fields == 0 ? 0 : script.next() % fields, second.value}});
        return {};
    }
    }
}

void CheckReadBack(const QString& path, const Written& written) {
    try {
        const zz::dbf::Table table(path, zz::dbf::Table::Mode::ReadOnly);
        if (!written.text)
            return;
        const char type = table.fields()[std::size_t(written.field)].type;
        if ((type == 'C' || type == 'M') &&
            table.value(written.record, written.field).toString() != *written.text)
            std::abort();
    } catch (const zz::Exception& e) {
        // A write that worked left a table that no longer reads.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Script script(input.mid(1, std::uint8_t(input[0])));
    const QString path = fuzz::WriteTableFiles(input.mid(1 + std::uint8_t(input[0])));
    std::optional<zz::dbf::Table> table;
    try {
        table.emplace(path, zz::dbf::Table::Mode::ReadWrite);
    } catch (const zz::Exception&) {
        return 0;
    }
    while (!script.atEnd()) {
        const std::vector<QByteArray> before = TableFiles();
        Written written;
        try {
            written = RunWrite(script, *table);
        } catch (const zz::Exception&) {
            if (TableFiles() != before)
                std::abort(); // a refused write changed the files
            continue;
        }
        CheckReadBack(path, written);
    }
    return 0;
}
