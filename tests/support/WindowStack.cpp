/*
 * Reads how the window manager stacks top-level windows, straight from the X server over a private
 * display connection that each call opens and closes. StackingOrder takes the root window's
 * stacking list and fills one ClientWindow per entry from that window's pid, title, type and
 * transient-for properties. Property fetches one raw property and frees it with the object;
 * WindowList and Text accept it only in their expected item size. While windows are read, X errors
 * are swallowed and the earlier handler is restored afterwards.
 */
#include "WindowStack.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace windowstack {

namespace {

// A window property as the server holds it, freed with the object.
struct Property {
    unsigned char* data = nullptr;
    unsigned long count = 0;
    int format = 0; // bits per item: 8, 16 or 32
    Property(Display* display, Window window, const char* name, Atom type)
    {
        Atom actualType;
        unsigned long after = 0;
        // At most 4096 32-bit units are asked for; what is left beyond them is not read.
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False,
                               type, &actualType, &format, &count, &after, &data) != Success) {
            // Reset on failure so the callers' check and the destructor see an empty property.
            data = nullptr;
            count = 0;
        }
    }
    ~Property()
    {
        if (data)
            XFree(data);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
};

// A list of windows, atoms or numbers (32-bit items, which Xlib hands out
// as longs).
std::vector<unsigned long> WindowList(Display* display, Window window, const char* name, Atom type)
{
    const Property p(display, window, name, type);
    if (!p.data || p.format != 32)
        return {};
    // Xlib hands out 32-bit items as longs, so each is one unsigned long here; count is in items,
    // not bytes.
    const auto* values = reinterpret_cast<const unsigned long*>(p.data);
    return std::vector<unsigned long>(values, values + p.count);
}

std::string Text(Display* display, Window window, const char* name, Atom type)
{
    const Property p(display, window, name, type);
    if (!p.data || p.format != 8)
        return {};
    return std::string(reinterpret_cast<const char*>(p.data), p.count);
}

// Returning 0 lets Xlib carry on instead of ending the process.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

std::vector<ClientWindow> StackingOrder()
{
    std::vector<ClientWindow> windows;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return windows;
    // A window may vanish while it is looked at; it is then listed without
    // its properties.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const std::string typePrefix = "_NET_WM_WINDOW_TYPE_";
    for (unsigned long id : WindowList(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        ClientWindow w;
        w.id = id;
        const auto pid = WindowList(display, id, "_NET_WM_PID", XA_CARDINAL);
        if (!pid.empty())
            w.pid = static_cast<long>(pid[0]);
        w.title = Text(display, id, "_NET_WM_NAME", utf8);
        if (w.title.empty())
            w.title = Text(display, id, "WM_NAME", XA_STRING);
        const auto types = WindowList(display, id, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        if (!types.empty()) {
            if (char* name = XGetAtomName(display, types[0])) {
                w.type = name;
                // Strips the prefix only where it is there, e.g. "_NET_WM_WINDOW_TYPE_DIALOG"
                // becomes "DIALOG".
                if (w.type.rfind(typePrefix, 0) == 0)
                    w.type.erase(0, typePrefix.size());
                XFree(name);
            }
        }
        Window owner = 0;
        if (XGetTransientForHint(display, id, &owner))
            w.transientFor = owner;
        windows.push_back(w);
    }
    // Flushes pending requests so their errors still reach IgnoreErrors before the previous
    // handler is back.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return windows;
}

bool WindowManagerRunning()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // Any window named on the root counts.
    const bool running =
        !WindowList(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
             .empty();
    XCloseDisplay(display);
    return running;
}

} // namespace windowstack
