#pragma once
// A generated declaration with many retention rows, written with the bulk
// inserter. Rows of a second declaration are interleaved with it, so that
// a query that forgets the key or walks the table in storage order shows.

#include "store/declaration_key.h"
#include "store/bulk_inserter.h"
#include "store/data_session.h"
#include "store/decimal.h"

namespace kivar::test {

inline const DeclarationKey kLargeKey{"30500010912", 2001, 5, 0, 0, 1, true};
inline const DeclarationKey kNeighbourKey{"30500010912", 2001, 5, 1, 0, 1, true};

struct LargeDeclaration {
    int rows = 20000;
    int nullEvery = 0;  // every n-th row without a date and a branch (0: none)
    Money total;            // exact sum of the declaration's amounts
};

// The amount, branch and issue of row `i` (1-based): few distinct branches,
// so that a sort by branch has long runs of equal values.
Money largeAmount(int i);
int largeBranch(int i);


// Writes the declaration `key` (and, one for every three, rows of its
// neighbour: the same key with the next sequence).
LargeDeclaration fillLargeDeclaration(DataSession& db, int rows, int nullEvery = 0, const DeclarationKey& key = kLargeKey);

} // namespace kivar::test
