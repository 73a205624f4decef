#pragma once

#include <QString>
#include <cstdint>

namespace corvane {

// How many rows of each kind fillSampleData() wrote.
struct SampleDataCounts {
    std::int64_t students = 0;
    std::int64_t guardians = 0;
    std::int64_t links = 0;
    std::int64_t attendance = 0;
    std::int64_t financial = 0;
    std::int64_t levels = 0;
};

// Fills an existing, empty Corvane database (made with createDatabaseFile) with
// `students` realistic students, about 0.8 guardians per student, 1 to 3
// guardian links per student, a few attendance and financial entries per
// student, and the levels the students are in. Names mix plain ASCII with
// accents and apostrophes (Zoë, Émile, O'Neil); some optional fields are null
// and some are the empty text, as a real register has them.
//
// The same seed gives byte-for-byte the same rows on every platform. All rows
// are written in one transaction; nothing is written when it fails. Throws
// AppError when the file cannot be opened, is not a Corvane database, or
// already holds students or guardians.
SampleDataCounts fillSampleData(const QString& databasePath, int students, std::uint32_t seed = 1);

} // namespace corvane
