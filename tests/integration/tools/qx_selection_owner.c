/* Prints the owner window of an X selection (e.g. _NET_SYSTEM_TRAY_S0):
 *   qx_selection_owner NAME
 * exits 0 with the window id when the selection has an owner, 1 when it has
 * none, 2 when the display cannot be opened. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: qx_selection_owner SELECTION\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 2;
    Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, argv[1], False));
    if (owner != None)
        printf("0x%lx\n", (unsigned long)owner);
    XCloseDisplay(dpy);
    return owner != None ? 0 : 1;
}
