#pragma once
// A list grid shares the width its columns leave unused. Each column keeps at least the width it was
// given (by its window, or by the clerk dragging its edge); the spare width goes first to the columns
// whose values or heading do not fit, as much as each needs, and what is left to every column in
// proportion to its width, so the grid is filled and no text is cut while there is room. Narrower
// than its columns, the grid scrolls. The grid is shared again whenever it is resized or its model
// is replaced, reset or given rows.
class QTableView;

void RepartirColumnas(QTableView* rejilla);

