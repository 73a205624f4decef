#pragma once

// The families of the accounts' benchmarks, written directly (the figures
// are of the accounts' and the windows' work, not of setting them up):
// `families` payers, the first students one to a family, the rest shared out.
#include "connection.h"

namespace corvane::bench {

inline void addSampleFamilies(Connection& conn, int students, int families)
{
    conn.begin();
    for (int f = 1; f <= families; ++f)
        conn.exec(QStringLiteral("INSERT INTO \"Account Payers\" (\"Name\") VALUES (?)"),
                  {QStringLiteral("Family %1").arg(f)});
    for (int s = 1; s <= students; ++s)
        conn.exec(QStringLiteral("INSERT INTO \"Account Students\" (\"Student\", \"Payer\") "
                                 "VALUES (?, ?)"),
                  {s, s <= families ? s : 1 + (s - families - 1) % families});
    conn.commit();
}

} // namespace corvane::bench
