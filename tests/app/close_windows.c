/* Asks the visible top-level windows of one process to close, as a window
 * manager's close button would (WM_DELETE_WINDOW), for a display without a
 * window manager. Usage: close_windows <pid> <seconds to wait for a window>
 * Exit status 0 when at least one window was asked, 1 otherwise. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

/* Windows of other clients may vanish while we look at them; such errors
 * only mean that window is skipped. */
static int IgnoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static long WindowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success && data && count == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

static int CloseWindowsOf(Display* display, long pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    int asked = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (WindowPid(display, children[i], pidAtom) != pid)
            continue;
        XEvent event = {0};
        event.xclient.type = ClientMessage;
        event.xclient.window = children[i];
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)deleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, children[i], False, NoEventMask, &event);
        ++asked;
    }
    if (children)
        XFree(children);
    XFlush(display);
    return asked;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <pid> <seconds>\n", argv[0]);
        return 2;
    }
    const long pid = atol(argv[1]);
    const int tenths = atoi(argv[2]) * 10;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    for (int i = 0; i < tenths; ++i) {
        if (CloseWindowsOf(display, pid) > 0) {
            XCloseDisplay(display);
            return 0;
        }
        usleep(100000);
    }
    XCloseDisplay(display);
    fprintf(stderr, "no visible window of process %ld\n", pid);
    return 1;
}
