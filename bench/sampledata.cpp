/*
 * Fills an empty database with generated but repeatable sample records: school levels, guardians,
 * students, the student–guardian links, attendance days and financial entries. `Random` turns one
 * seeded engine into bounded draws, `Insert` runs one prepared statement per table row by row, and
 * `optional` decides per column whether a value is null, empty or made. Levels are written first,
 * then every guardian, whose drawn household data is kept in memory so that each student can share
 * the surname, address and home phone of the first guardian it is linked to. Each student's row is
 * followed at once by its links, attendance and financial rows, all inside a single transaction
 * that is rolled back if any step throws.
 */
#include "sampledata.h"

#include "apperror.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace corvane {

namespace {

// ------------------------------------------------------------------ word lists

constexpr const char* kLastNames[] = {
    "Smith",      "Johnson",  "Williams",  "Brown",     "Jones",       "Garcia",
    "Miller",     "Davis",    "Rodriguez", "Martinez",  "Hernández",   "Lopez",
    "Gonzalez",   "Wilson",   "Anderson",  "Thomas",    "Taylor",      "Moore",
    "Jackson",    "Martin",   "Lee",       "Pérez",     "Thompson",    "White",
    "Harris",     "Sánchez",  "Clark",     "Ramírez",   "Lewis",       "Robinson",
    "Walker",     "Young",    "Allen",     "King",      "Wright",      "Scott",
    "Torres",     "Nguyen",   "Hill",      "Flores",    "Green",       "Adams",
    "Nelson",     "Baker",    "Hall",      "Rivera",    "Campbell",    "Mitchell",
    "Carter",     "Roberts",  "O'Neil",    "O'Brien",   "McDonald",    "Müller",
    "Schröder",   "Dubois",   "Lefèvre",   "Åkesson",   "Søndergaard", "Kowalski",
    "Wiśniewski", "Novák",    "Dvořák",    "Öztürk",    "Yılmaz",      "Papadopoulos",
    "Rossi",      "Bianchi",  "Esposito",  "Silva",     "Conceição",   "Kim",
    "Park",       "Tanaka",   "Suzuki",    "Chen",      "Wang",        "Singh",
    "Patel",      "Okafor",   "Mensah",    "Goldsmith", "Smithers",    "van der Berg",
    "De la Cruz", "St. John", "Ivanov",    "Nakamura",  "Haddad",      "Johansson",
};

// Indices drawn into this list also select the matching entry of `childParts`, so a student's
// e-mail follows the given name it was given.
constexpr const char* kChildFirstNames[] = {
    "James",     "Olivia",    "Liam",     "Emma",    "Noah",   "Ava",       "Sophia",    "Mason",
    "Isabella",  "Lucas",     "Mia",      "Ethan",   "Amelia", "Aiden",     "Harper",    "Zoë",
    "Émile",     "Chloé",     "José",     "Björn",   "Søren",  "Anaïs",     "Renée",     "Noémie",
    "Maëlle",    "Jürgen",    "François", "Héloïse", "Łucja",  "Ana-María", "Mary Kate", "Jean-Luc",
    "Siobhán",   "Aoife",     "Seán",     "Niamh",   "Ingrid", "Astrid",    "Mateo",     "Sofía",
    "Valentina", "Santiago",  "Hiroshi",  "Yuki",    "Mei",    "Wei",       "Arjun",     "Priya",
    "Aisha",     "Omar",      "Fatima",   "Kwame",   "Amara",  "Chidi",     "Leilani",   "Kai",
    "Nikolai",   "Anastasia", "Dmitri",   "Ella",    "Henry",  "Grace",     "Leo",
};

// Drawn by index for guardians, so that `adultParts[first]` gives the same name's e-mail form.
constexpr const char* kAdultFirstNames[] = {
    "Michael",  "Jennifer", "David",     "Sarah",      "Robert",  "Linda",  "John",
    "Patricia", "William",  "Elizabeth", "Richard",    "Susan",   "Joseph", "Jessica",
    "Thomas",   "Karen",    "Daniel",    "Nancy",      "Matthew", "Lisa",   "Carlos",
    "María",    "Günther",  "Inés",      "Małgorzata", "Åsa",     "Renée",  "Gaëlle",
    "Jérôme",   "Hélène",   "Pádraig",   "Bríd",       "Kenji",   "Haruka", "Ravi",
    "Deepa",    "Tunde",    "Ngozi",     "Ahmed",      "Leila",   "Sven",   "Ilse",
};

constexpr const char* kStreets[] = {
    "Maple Street",     "Oak Avenue",
    "Cedar Lane",       "Elm Street",
    "Pine Road",        "Church Street",
    "Park Avenue",      "Lakeview Drive",
    "Sunset Boulevard", "Hillcrest Road",
    "Mill Lane",        "Station Road",
    "Rue Saint-Denis",  "Chemin de la Côte-des-Neiges",
    "Bahnhofstraße",    "Rua Augusta",
    "Queen's Road",     "King Street West",
    "Avenida Juárez",   "Harbour View Terrace",
};

struct Place {
    const char* city;
    const char* state;
    const char* country;
    const char* phone; // two numbers: [200, 999] and [0, 9999]
    const char* zip;   // one number below zipMod
    // Upper bound, exclusive, of the number printed into `zip`: 100 gives 0–99 for a `%02d`
    // pattern, 1000 gives 0–999 for `%03d`, 10 a single digit.
    int zipMod;
};

// The first ones are listed twice as often: most of a school's families live near it.
constexpr Place kPlaces[] = {
    {"Springfield", "IL", "USA", "(217) %03d-%04d", "627%02d", 100},
    {"Portland", "OR", "USA", "(503) %03d-%04d", "972%02d", 100},
    {"Austin", "TX", "USA", "(512) %03d-%04d", "787%02d", 100},
    {"Boston", "MA", "USA", "(617) %03d-%04d", "021%02d", 100},
    {"Springfield", "IL", "USA", "(217) %03d-%04d", "627%02d", 100},
    {"Portland", "OR", "USA", "(503) %03d-%04d", "972%02d", 100},
    {"Austin", "TX", "USA", "(512) %03d-%04d", "787%02d", 100},
    {"Boston", "MA", "USA", "(617) %03d-%04d", "021%02d", 100},
    {"Toronto", "ON", "Canada", "(416) %03d-%04d", "M5V 2A%d", 10},
    {"Montréal", "QC", "Canada", "(514) %03d-%04d", "H2X 1Y%d", 10},
    {"Québec", "QC", "Canada", "(418) %03d-%04d", "G1R 4P%d", 10},
    {"London", "", "United Kingdom", "+44 20 7%03d %04d", "SW1A %dAA", 10},
    {"Dublin", "", "Ireland", "+353 1 %03d %04d", "D02 X%03d", 1000},
    {"Zürich", "ZH", "Switzerland", "+41 44 %03d %04d", "80%02d", 100},
    {"München", "BY", "Germany", "+49 89 %03d%04d", "80%03d", 1000},
    {"São Paulo", "SP", "Brazil", "+55 11 9%03d-%04d", "01%03d-000", 1000},
    {"Ciudad de México", "CDMX", "Mexico", "+52 55 %03d %04d", "06%03d", 1000},
    {"Sydney", "NSW", "Australia", "+61 2 9%03d %04d", "20%02d", 100},
};

// Inserted as the Levels rows in this order, and drawn at random as the text of each student's
// Level column.
constexpr const char* kLevels[] = {
    "Pre-K",   "Kindergarten", "Grade 1", "Grade 2", "Grade 3",
    "Grade 4", "Grade 5",      "Grade 6", "Grade 7", "Grade 8",
};

// Only the first guardian linked to a student takes its relationship from here.
constexpr const char* kParentRelationships[] = {"Mother", "Father"};
// The second and third links draw from this wider list, which also holds Mother and Father, so two
// links may both say the same.
constexpr const char* kOtherRelationships[] = {
    "Mother",     "Father",     "Grandmother",    "Grandfather",   "Aunt",          "Uncle",
    "Stepmother", "Stepfather", "Legal guardian", "Foster parent", "Older sibling", "Family friend",
};

// Some entries hold quotes, an apostrophe, a newline and non-ASCII dashes, written into student
// and guardian notes as they stand.
constexpr const char* kNotes[] = {
    "Prefers to sit near the front.",
    "Walks home with an older sibling.",
    "Needs extra time on tests.",
    "Joined mid-year; transferred from another school.",
    "Speaks French at home \u2014 bilingual support.",
    "Plays violin in the school orchestra.",
    "Goes by \"Alex\".",
    "Doesn't eat pork.",
    "Parent\u2013teacher meeting on 3 March.\nFollow up in June.",
    "Very keen on the chess club; 100% attendance last term.",
    "Picked up at 3:15 pm on Wednesdays.",
    "Allergy plan reviewed with the school nurse.",
};

constexpr const char* kAllergies[] = {
    "Peanuts",   "Tree nuts", "Penicillin", "Lactose", "Bee stings",         "Pollen",
    "Shellfish", "Gluten",    "Eggs",       "Latex",   "Peanuts, tree nuts", "Dust mites",
};

constexpr const char* kMedications[] = {
    "Inhaler (salbutamol) as needed",
    "EpiPen",
    "Methylphenidate 10 mg",
    "Insulin",
    "Cetirizine 5 mg",
    "None at school",
    "Ibuprofen with parent's consent",
};

constexpr const char* kInsurers[] = {
    "Blue Cross", "Aetna", "Cigna", "UnitedHealthcare", "Kaiser Permanente", "Sun Life", "AXA",
};

constexpr const char* kCircumstances[] = {
    "Custody arrangement on file",
    "IEP in place",
    "Wheelchair access needed",
    "Hearing aid",
    "Bus route 12",
    "Pick-up by grandparent on Fridays",
    "Free school meals",
};

constexpr const char* kCompanies[] = {
    "Acme Corp.",
    "Springfield General Hospital",
    "City of Springfield",
    "Macy's",
    "Müller & Söhne GmbH",
    "Northwind Traders",
    "Contoso Ltd.",
    "Fabrikam, Inc.",
    "Springfield Public Schools",
    "Self-employed",
    "O'Reilly Auto Parts",
    "Café Léon",
};

constexpr const char* kJobTitles[] = {
    "Engineer",
    "Nurse",
    "Teacher",
    "Accountant",
    "Sales Manager",
    "Electrician",
    "Software Developer",
    "Physician",
    "Chef",
    "Lawyer",
    "Administrative Assistant",
    "Owner",
};

constexpr const char* kEmailDomains[] = {"example.com", "example.org", "mail.example.net"};

// The three statuses the status dialog offers; nothing else is ever stored.
constexpr const char* kAttendanceStatus[] = {"Present", "Absent - Excused", "Absent - Unexcused"};

// One kind of financial entry: amounts run from `minCents` to `maxCents` in steps of `stepCents`,
// and `income` picks whether the amount goes in the Income or the Expenses column.
struct FinancialKind {
    const char* description;
    bool income;
    int minCents, maxCents, stepCents;
};

constexpr FinancialKind kFinancial[] = {
    {"Tuition", true, 20000, 90000, 2500},
    {"Registration fee", true, 5000, 15000, 500},
    {"Books and materials", true, 2000, 12000, 50},
    {"Field trip", true, 1500, 6000, 50},
    {"Uniform", true, 3000, 9000, 50},
    {"Refund", false, 1000, 20000, 50},
    {"Scholarship", false, 10000, 50000, 2500},
};

// ------------------------------------------------------------------- randomness

// Draws from std::mt19937 only through its raw output, whose sequence the C++
// standard fixes; std::uniform_int_distribution is left out because its
// algorithm differs between standard libraries, which would change the data.
class Random {
public:
    // The same seed gives the same sequence of draws, and so the same rows, on every run and
    // platform.
    explicit Random(std::uint32_t seed) : m_engine(seed) {}

    // A number in [0, n).
    std::uint32_t below(std::uint32_t n)
    {
        // Scales the 32-bit output into [0, n) by multiplying and keeping the high 32 bits, with
        // no division: for n = 1000 an output of 2^31 gives 500. For n = 0 the result is always 0.
        return std::uint32_t((std::uint64_t(m_engine()) * n) >> 32);
    }
    // Both ends are included: between(200, 999) draws below(800) and adds 200, giving 200 to 999.
    // Needs hi ≥ lo.
    int between(int lo, int hi) { return lo + int(below(std::uint32_t(hi - lo + 1))); }
    // True `perMille` times in a thousand.
    bool chance(int perMille) { return int(below(1000)) < perMille; }
    // One draw, with the bound taken from the array's own length.
    template <typename T, std::size_t N> const T& pick(const T (&list)[N])
    {
        return list[below(std::uint32_t(N))];
    }
    // Returns the position rather than the element, so callers can look the same position up in a
    // parallel list such as the precomputed e-mail parts.
    template <typename T, std::size_t N> int index(const T (&)[N])
    {
        return int(below(std::uint32_t(N)));
    }

private:
    std::mt19937 m_engine;
};

// Lets GCC and Clang check each call's arguments against its format string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
    // Output longer than 255 characters is cut to 255; a negative return from vsnprintf is clamped
    // to 0 and yields the empty string.
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return std::string(buffer, std::size_t(std::clamp(n, 0, int(sizeof buffer) - 1)));
}

// A name reduced to lower-case ASCII letters, for e-mail addresses: "Zoë" -> "zoe".
std::string emailPart(const char* name)
{
    // Compatibility decomposition splits an accented letter into its base letter plus combining
    // marks, and the marks are dropped below because they are not ASCII: "Åkesson" gives
    // "akesson". Spaces, apostrophes and hyphens are dropped too, so "O'Neil" gives "oneil" and
    // "van der Berg" gives "vanderberg".
    const QString decomposed = QString::fromUtf8(name).normalized(QString::NormalizationForm_KD);
    std::string out;
    for (QChar c : decomposed) {
        const char16_t u = c.unicode();
        // ł, ø and ı have no decomposition to a plain letter, hence the explicit mappings that
        // follow.
        if (u < 128 && QChar::isLetter(u))
            out += char(QChar::toLower(u));
        else if (u == u'ł' || u == u'Ł')
            out += 'l';
        else if (u == u'ø' || u == u'Ø')
            out += 'o';
        else if (u == u'ı')
            out += 'i';
    }
    return out;
}

// Converts a whole list once, before the generation loop, keeping each result at its name's index.
template <std::size_t N> std::vector<std::string> emailParts(const char* const (&names)[N])
{
    std::vector<std::string> parts;
    for (const char* n : names)
        parts.push_back(emailPart(n));
    return parts;
}

// An ISO date `days` after 1970-01-01.
std::string isoDate(int days)
{
    using namespace std::chrono;
    // Day 0 gives "1970-01-01"; the conversion follows the proleptic Gregorian calendar of
    // std::chrono.
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return format("%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

int daysSinceEpoch(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    // The inverse of `isoDate`: the count of days from 1970-01-01 to the given date.
    return int(sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count());
}

bool isWeekend(int days)
{
    using namespace std::chrono;
    const weekday wd{sys_days{std::chrono::days{days}}};
    return wd == Saturday || wd == Sunday;
}

// ------------------------------------------------------------------- statements

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    // The message names the failing step, or the SQL text, and SQLite's last error for the handle.
    throw AppError(QStringLiteral("The sample data could not be written (%1): %2")
                       .arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

// One prepared INSERT, bound column by column and run once per row.
class Insert {
public:
    // A statement that cannot be prepared, such as one naming an absent table or column, throws
    // before any row is written.
    Insert(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(db, sql);
    }
    // Copying is deleted so that each statement is finalized exactly once, by its owner.
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    void text(int column, const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, needed because the string is often
        // a temporary that is gone before `run()`.
        check(sqlite3_bind_text(m_stmt, column, value.data(), int(value.size()), SQLITE_TRANSIENT));
    }
    void text(int column, const char* value)
    {
        // SQLITE_STATIC lets SQLite keep the pointer without copying until the next bind or reset,
        // so only text that outlives the row may come here; every caller here passes a literal or
        // an entry of a constant table.
        check(sqlite3_bind_text(m_stmt, column, value, -1, SQLITE_STATIC));
    }
    void null(int column) { check(sqlite3_bind_null(m_stmt, column)); }
    void integer(int column, std::int64_t value)
    {
        check(sqlite3_bind_int64(m_stmt, column, value));
    }
    void real(int column, double value) { check(sqlite3_bind_double(m_stmt, column, value)); }
    void run()
    {
        // Any result other than SQLITE_DONE, such as a constraint failure or a lock still held
        // after the busy timeout, throws with the statement's SQL.
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail(m_db, sqlite3_sql(m_stmt));
        // Reset readies the statement for the next row, and clearing the bindings makes any column
        // a later row does not bind go in as NULL rather than keep the previous row's value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        // Counts only rows that were stored; the caller reports these counts.
        ++m_rows;
    }
    std::int64_t rows() const { return m_rows; }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(m_db, "bind");
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::int64_t m_rows = 0;
};

// An optional text column: null `nullPerMille` times in a thousand, the empty
// text `emptyPerMille` times, otherwise what `make` returns. The value is only
// made when it is used.
template <typename Make>
void optional(Random& rnd, Insert& st, int column, int nullPerMille, int emptyPerMille, Make make)
{
    // One draw decides the case: with 380 and 20, r below 380 gives null (38%), 380 to 399 gives
    // empty (2%), and the rest a value (60%). `make` may draw further numbers itself, and it is
    // called only in the last case.
    const int r = int(rnd.below(1000));
    if (r < nullPerMille)
        st.null(column);
    else if (r < nullPerMille + emptyPerMille)
        st.text(column, "");
    else
        st.text(column, make());
}

// Where a guardian lives; the first guardian of a student usually shares it.
struct Household {
    // The guardian's row id, read after its insert and used for the student links.
    sqlite3_int64 id = 0;
    int lastName = -1; // index into kLastNames; -1 for none
    // Index into kPlaces; students living with this guardian take the same one.
    int place = 0;
    std::string address;
    std::string zip;
    std::string homePhone;
};

std::string phoneAt(Random& rnd, int place)
{
    // Draws are taken one statement at a time: the order in which function
    // arguments are evaluated differs between compilers.
    const int exchange = rnd.between(200, 999);
    const int line = rnd.between(0, 9999);
    // Each place's phone pattern takes the exchange first and the line second.
    return format(kPlaces[place].phone, exchange, line);
}

std::string streetAddress(Random& rnd)
{
    const int number = rnd.between(1, 9999);
    // 120 in a thousand addresses, 12%, get an apartment number from 1 to 40.
    std::string a = format("%d %s", number, rnd.pick(kStreets));
    if (rnd.chance(120))
        a += format(", Apt %d", rnd.between(1, 40));
    return a;
}

std::string zipAt(Random& rnd, int place)
{
    // Springfield, for example, has bound 100 and pattern "627%02d", giving "62700" to "62799".
    return format(kPlaces[place].zip, int(rnd.below(std::uint32_t(kPlaces[place].zipMod))));
}

// Closes the handle on every path out.
struct Database {
    sqlite3* db = nullptr;
    // Runs on every exit, including after a failed open, where sqlite3_open_v2 may still have set
    // an error handle that has to be closed.
    ~Database() { sqlite3_close(db); }
};

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

} // namespace

SampleDataCounts fillSampleData(const QString& databasePath, int students, std::uint32_t seed)
{
    // Zero students is allowed and writes only the levels.
    if (students < 0)
        throw AppError(QStringLiteral("The number of students cannot be negative."));
    // The file must already exist: the open below asks only for read-write access, without
    // creation.
    if (!QFileInfo(databasePath).isFile())
        throw AppError(QStringLiteral("Could not find file '%1'.").arg(databasePath));
    Database handle;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &handle.db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        fail(handle.db, "open");
    sqlite3* db = handle.db;
    // Waits up to five seconds on a locked file before a statement fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);

    {
        sqlite3_stmt* probe = nullptr;
        const char* sql =
            "SELECT (SELECT count(*) FROM \"Students\") + (SELECT count(*) FROM \"Guardians\") + "
            "(SELECT count(*) FROM \"Students and Guardians\") + "
            "(SELECT count(*) FROM \"Student Attendance\") + "
            "(SELECT count(*) FROM \"Financial\") + (SELECT count(*) FROM \"Levels\")";
        // Preparing the count fails when any of the six tables is absent, which is taken to mean
        // the file is not of this program's kind.
        if (sqlite3_prepare_v2(db, sql, -1, &probe, nullptr) != SQLITE_OK) {
            sqlite3_finalize(probe);
            throw AppError(
                QStringLiteral("The file '%1' is not a Corvane database.").arg(databasePath));
        }
        // Counts as empty only when the query yields a row and its total is zero; a single row in
        // any of the six tables refuses the fill.
        const bool empty = sqlite3_step(probe) == SQLITE_ROW && sqlite3_column_int64(probe, 0) == 0;
        sqlite3_finalize(probe);
        if (!empty)
            throw AppError(
                QStringLiteral("The database '%1' already holds data; sample data goes only into "
                               "an empty database.")
                    .arg(databasePath));
    }

    Random rnd(seed);
    const auto childParts = emailParts(kChildFirstNames);
    const auto adultParts = emailParts(kAdultFirstNames);
    const auto lastParts = emailParts(kLastNames);

    SampleDataCounts counts;
    // All inserts go into one transaction, so a failure leaves the database as empty as it was
    // found.
    exec(db, "BEGIN");
    try {
        // Level row ids are not kept: students store their level as title text.
        Insert level(db, "INSERT INTO \"Levels\" (\"Title\") VALUES (?)");
        for (const char* title : kLevels) {
            level.text(1, title);
            level.run();
        }
        counts.levels = level.rows();

        // Guardians first, so that students can share their first guardian's
        // surname, address and home phone.
        const int guardianCount = students == 0 ? 0 : std::max(1, int(std::lround(students * 0.8)));
        std::vector<Household> households(static_cast<std::size_t>(guardianCount));
        Insert guardian(db,
                        "INSERT INTO \"Guardians\" (\"Last Name\", \"First Name\", \"Company\", "
                        "\"Job Title\", \"Business Phone\", \"Home Phone\", \"Mobile Phone\", "
                        "\"Fax Number\", \"Address\", \"City\", \"State/Province\", "
                        "\"ZIP/Postal Code\", \"Country/Region\", \"E-mail Address\", "
                        "\"Web Page\", \"Notes\") "
                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (auto& h : households) {
            // chance(5) is 5 in a thousand: 0.5% of guardians have no last name, and likewise
            // below no first name.
            h.lastName = rnd.chance(5) ? -1 : rnd.index(kLastNames);
            const int first = rnd.chance(5) ? -1 : rnd.index(kAdultFirstNames);
            h.place = rnd.index(kPlaces);
            // The household's address, zip and home phone are drawn even when this guardian's own
            // address is left null below, since students living with them still copy these values.
            h.address = streetAddress(rnd);
            h.zip = zipAt(rnd, h.place);
            h.homePhone = phoneAt(rnd, h.place);
            const Place& p = kPlaces[h.place];
            if (h.lastName < 0)
                guardian.null(1);
            else
                guardian.text(1, kLastNames[h.lastName]);
            if (first < 0)
                guardian.null(2);
            else
                guardian.text(2, kAdultFirstNames[first]);
            optional(rnd, guardian, 3, 380, 20, [&] { return std::string(rnd.pick(kCompanies)); });
            optional(rnd, guardian, 4, 380, 20, [&] { return std::string(rnd.pick(kJobTitles)); });
            optional(rnd, guardian, 5, 480, 20, [&] { return phoneAt(rnd, h.place); });
            // Uses the household's home phone, so a student living with this guardian gets the
            // very same number.
            optional(rnd, guardian, 6, 180, 20, [&] { return h.homePhone; });
            optional(rnd, guardian, 7, 130, 20, [&] { return phoneAt(rnd, h.place); });
            optional(rnd, guardian, 8, 940, 10, [&] { return phoneAt(rnd, h.place); });
            // 30 in a thousand, 3%, have all five address columns null, drawn before the e-mail
            // and web columns so the draw order stays fixed.
            if (rnd.chance(30)) { // no address on file
                for (int c = 9; c <= 13; ++c)
                    guardian.null(c);
            } else {
                guardian.text(9, h.address);
                guardian.text(10, p.city);
                guardian.text(11, p.state);
                guardian.text(12, h.zip);
                guardian.text(13, p.country);
            }
            optional(rnd, guardian, 14, 230, 20, [&] {
                const std::string who = first < 0 ? std::string("parent") : adultParts[first];
                const std::string family = h.lastName < 0 ? std::string() : lastParts[h.lastName];
                const int n = rnd.between(1, 99);
                return format("%s.%s%d@%s", who.c_str(), family.c_str(), n,
                              rnd.pick(kEmailDomains));
            });
            // Null 97% of the time and never empty.
            optional(rnd, guardian, 15, 970, 0, [&] {
                return format("https://example.com/~%s",
                              h.lastName < 0 ? "home" : lastParts[h.lastName].c_str());
            });
            optional(rnd, guardian, 16, 940, 10, [&] { return std::string(rnd.pick(kNotes)); });
            guardian.run();
            // Must be read right after this guardian's insert, before the next one replaces it.
            h.id = sqlite3_last_insert_rowid(db);
        }
        counts.guardians = guardian.rows();

        // Each of these statements is prepared once and then reused for every student and their
        // rows.
        Insert student(
            db,
            "INSERT INTO \"Students\" (\"Last Name\", \"First Name\", \"Student ID\", \"Level\", "
            "\"Room\", \"Date of Birth\", \"E-mail Address\", \"Web Page\", \"Home Phone\", "
            "\"Mobile Phone\", \"Address\", \"City\", \"State/Province\", \"ZIP/Postal Code\", "
            "\"Country/Region\", \"Notes\", \"Physician Name\", \"Physician Phone Number\", "
            "\"Insurance Carrier\", \"Insurance Number\", \"Allergies\", \"Medications\", "
            "\"ID Number\", \"Special Circumstances\") "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Insert link(db, "INSERT INTO \"Students and Guardians\" (\"StudentID\", \"GuardianID\", "
                        "\"Relationship\") VALUES (?,?,?)");
        Insert attendance(db, "INSERT INTO \"Student Attendance\" (\"Student\", "
                              "\"Attendance Date\", \"Status\") VALUES (?,?,?)");
        Insert financial(db, "INSERT INTO \"Financial\" (\"StudentID\", \"Description\", "
                             "\"Income\", \"Expenses\") VALUES (?,?,?,?)");

        // Birth dates over fifteen years; attendance within one school year.
        const int firstBirthday = daysSinceEpoch(2006, 9, 1);
        const int birthdaySpan = daysSinceEpoch(2021, 9, 1) - firstBirthday;
        const int schoolStart = daysSinceEpoch(2025, 9, 1);
        const int schoolEnd = daysSinceEpoch(2026, 6, 26);

        for (int i = 0; i < students; ++i) {
            const long long number = i + 1; // the school's student number
            // Guardians: 1 (half), 2 (two in five) or 3, all different.
            const int r = int(rnd.below(10));
            // r of 0–4 gives one guardian, 5–8 two and 9 three; the cap at guardianCount keeps the
            // distinct draws below possible when only one or two guardians exist.
            const int linkCount = std::min(r < 5 ? 1 : (r < 9 ? 2 : 3), guardianCount);
            std::array<int, 3> linked{};
            for (int k = 0; k < linkCount; ++k) {
                int g;
                // Redraws until the guardian differs from those already chosen for this student;
                // it ends because linkCount never exceeds guardianCount.
                do
                    g = int(rnd.below(std::uint32_t(guardianCount)));
                while (std::find(linked.begin(), linked.begin() + k, g) != linked.begin() + k);
                linked[std::size_t(k)] = g;
            }
            const Household& home = households[std::size_t(linked[0])];
            // 85% live with their first guardian and then share its place, address, zip and, when
            // not null, its home phone.
            const bool livesWithFirst = rnd.chance(850);
            const int place = livesWithFirst ? home.place : rnd.index(kPlaces);
            const Place& p = kPlaces[place];

            // 80% take a surname the household has; otherwise, or when it has none, one is drawn
            // afresh.
            const int last =
                (home.lastName >= 0 && rnd.chance(800)) ? home.lastName : rnd.index(kLastNames);
            const int first = rnd.index(kChildFirstNames);
            optional(rnd, student, 1, 3, 2, [&] { return std::string(kLastNames[last]); });
            optional(rnd, student, 2, 5, 2, [&] { return std::string(kChildFirstNames[first]); });
            // The student number with six digits: i = 0 gives "S000001"; numbers above 999999
            // print in full.
            optional(rnd, student, 3, 5, 10, [&] { return format("S%06lld", number); });
            // The level is stored as one of kLevels' titles, null 2% of the time.
            optional(rnd, student, 4, 20, 5, [&] { return std::string(rnd.pick(kLevels)); });
            optional(rnd, student, 5, 30, 10,
                     [&] { return format("Room %d", rnd.between(101, 130)); });
            // 15 in a thousand, 1.5%, have no date of birth.
            if (rnd.chance(15))
                student.null(6);
            else
                student.text(6,
                             isoDate(firstBirthday + int(rnd.below(std::uint32_t(birthdaySpan)))));
            optional(rnd, student, 7, 380, 20, [&] {
                const int n = rnd.between(1, 99);
                return format("%s.%s%d@%s", childParts[std::size_t(first)].c_str(),
                              lastParts[std::size_t(last)].c_str(), n, rnd.pick(kEmailDomains));
            });
            optional(rnd, student, 8, 950, 0,
                     [&] { return format("https://example.com/students/S%06lld", number); });
            optional(rnd, student, 9, 120, 20,
                     [&] { return livesWithFirst ? home.homePhone : phoneAt(rnd, place); });
            optional(rnd, student, 10, 700, 10, [&] { return phoneAt(rnd, place); });
            // 2% have all five address columns null.
            if (rnd.chance(20)) { // address not yet known
                for (int c = 11; c <= 15; ++c)
                    student.null(c);
            } else {
                student.text(11, livesWithFirst ? home.address : streetAddress(rnd));
                student.text(12, p.city);
                student.text(13, p.state);
                student.text(14, livesWithFirst ? home.zip : zipAt(rnd, place));
                student.text(15, p.country);
            }
            optional(rnd, student, 16, 860, 20, [&] {
                std::string note = rnd.pick(kNotes);
                // One note in five gets a second note on a new line.
                if (rnd.chance(200))
                    note += std::string("\n") + rnd.pick(kNotes);
                return note;
            });
            optional(rnd, student, 17, 300, 10, [&] {
                const char* given = rnd.pick(kAdultFirstNames);
                return format("Dr. %s %s", given, rnd.pick(kLastNames));
            });
            optional(rnd, student, 18, 350, 10, [&] { return phoneAt(rnd, place); });
            optional(rnd, student, 19, 250, 10, [&] { return std::string(rnd.pick(kInsurers)); });
            optional(rnd, student, 20, 300, 10,
                     [&] { return format("POL-%07d", int(rnd.below(10000000))); });
            optional(rnd, student, 21, 830, 20, [&] { return std::string(rnd.pick(kAllergies)); });
            optional(rnd, student, 22, 900, 20,
                     [&] { return std::string(rnd.pick(kMedications)); });
            optional(rnd, student, 23, 450, 10,
                     [&] { return format("%08d", int(rnd.below(100000000))); });
            optional(rnd, student, 24, 955, 5,
                     [&] { return std::string(rnd.pick(kCircumstances)); });
            student.run();
            // The student's row id, used by its links, attendance and financial rows.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db);

            for (int k = 0; k < linkCount; ++k) {
                link.integer(1, id);
                link.integer(2, households[std::size_t(linked[std::size_t(k)])].id);
                // Every link says who the guardian is to the student.
                link.text(3,
                          k == 0 ? rnd.pick(kParentRelationships) : rnd.pick(kOtherRelationships));
                link.run();
            }

            // A few school days, in order, none twice.
            const int days = rnd.between(0, 5);
            int day = schoolStart + int(rnd.below(60));
            for (int k = 0; k < days && day <= schoolEnd; ++k) {
                // Weekend days are moved forward to the Monday.
                while (isWeekend(day))
                    ++day;
                attendance.integer(1, id);
                attendance.text(2, isoDate(day));
                const int s = int(rnd.below(100));
                // s of 0–84 gives Present (85%), 85–94 Absent - Excused (10%) and 95–99 Absent -
                // Unexcused (5%).
                attendance.text(3, kAttendanceStatus[s < 85 ? 0 : s < 95 ? 1 : 2]);
                attendance.run();
                day += rnd.between(1, 40);
            }

            const int entries = rnd.between(0, 3);
            for (int k = 0; k < entries; ++k) {
                const FinancialKind& f = rnd.pick(kFinancial);
                // A refund, for example, has (20000 − 1000) / 50 = 380 steps, giving 10.00 to
                // 200.00.
                const int steps = (f.maxCents - f.minCents) / f.stepCents;
                const double amount = (f.minCents + rnd.between(0, steps) * f.stepCents) / 100.0;
                financial.integer(1, id);
                financial.text(2, f.description);
                // Exactly one of the two columns holds the amount; the other holds 0.
                financial.real(3, f.income ? amount : 0.0);
                financial.real(4, f.income ? 0.0 : amount);
                financial.run();
            }
        }
        counts.students = student.rows();
        counts.links = link.rows();
        counts.attendance = attendance.rows();
        counts.financial = financial.rows();
        // Counts are taken before the commit; should the commit fail, `exec` throws and the catch
        // rolls everything back.
        exec(db, "COMMIT");
    } catch (...) {
        // Runs after the Insert objects of the try block are destroyed and their statements
        // finalized; the rollback's own result is ignored and the first error is rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return counts;
}

} // namespace corvane
