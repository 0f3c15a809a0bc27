// A test helper that looks at the application's window the way a window manager would:
//   x11_window state TITLE PID   prints "viewable", "unmapped" or "absent"
//   x11_window close TITLE PID   asks the window to close (WM_DELETE_WINDOW), as its close button
//   does x11_window ctrl-q TITLE PID  presses Ctrl+Q in the window
//   x11_window pixel TITLE PID   prints the colour of the pixel at the window's centre as
//   "#rrggbb", as the window shows it on the screen
// The window is the top-level window with that title whose _NET_WM_PID is PID, so a window of an
// earlier instance that is still going away is never taken. Exit status 0, or 2 when there is no
// such window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string window_title(Display* display, Window window) {
    Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

long window_pid(Display* display, Window window) {
    Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

Window find(Display* display, const std::string& title, long pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (window_title(display, children[i]) == title && window_pid(display, children[i]) == pid)
            found = children[i];
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: x11_window state|close|ctrl-q|pixel|focus TITLE PID\n", stderr);
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("cannot open the display\n", stderr);
        return 1;
    }
    Window window = find(display, argv[2], std::atol(argv[3]));
    int status = 0;
    if (std::strcmp(argv[1], "state") == 0) {
        if (!window) {
            std::puts("absent");
        } else {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, window, &attributes);
            std::puts(attributes.map_state == IsViewable ? "viewable" : "unmapped");
        }
    } else if (!window) {
        status = 2;
    } else if (std::strcmp(argv[1], "pixel") == 0) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1,
                                  1, AllPlanes, ZPixmap);
        if (!image) {
            status = 2;
        } else {
            unsigned long pixel = XGetPixel(image, 0, 0);
            std::printf("#%02lx%02lx%02lx\n", (pixel >> 16) & 0xff, (pixel >> 8) & 0xff,
                        pixel & 0xff);
            XDestroyImage(image);
        }
    } else if (std::strcmp(argv[1], "focus") == 0) {
        // Without a window manager nothing gives a window the focus: give it, and say whether
        // it holds.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        std::puts(focused == window ? "focused" : "not focused");
    } else if (std::strcmp(argv[1], "ctrl-q") == 0) {
        // Real key presses through XTEST: GTK ignores synthetic (XSendEvent) keys. Without a
        // window manager the focus has to be given by hand.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        KeyCode q = XKeysymToKeycode(display, XK_q);
        XTestFakeKeyEvent(display, control, True, 0);
        XTestFakeKeyEvent(display, q, True, 0);
        XTestFakeKeyEvent(display, q, False, 0);
        XTestFakeKeyEvent(display, control, False, 0);
        XSync(display, False);
    } else {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return status;
}
