#pragma once

class QWidget;

namespace velmora {

// Brings an open window to the front, un-minimising it first: what opening a
// window that exists only once does while it is already open.
void bringToFront(QWidget* window);

} // namespace velmora
