#pragma once

// A window's controls as they were first built, to bring them back: each named control's text,
// tick, enabled and hidden flags (a gauge's progress and colour, a report cell's text) are taken
// once, and restore() puts back whatever has changed since, with the controls' signals held, so
// no handler runs, as when the window was built. The pages of a page control keep to the page
// control; a control built later is not among them.

#include <memory>
#include <vector>

class QWidget;

namespace Platform {

class FreshState final
{
public:
    explicit FreshState(const QWidget *window);
    ~FreshState();
    FreshState(const FreshState &) = delete;
    FreshState &operator=(const FreshState &) = delete;

    void restore() const;

private:
    struct Control;
    std::vector<std::unique_ptr<Control>> m_controls;
};

} // namespace Platform
