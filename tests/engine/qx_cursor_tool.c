/* Test helper: sets the root window's cursor and stays connected (a cursor of
 * a client that has gone can no longer be read through XFixes), and reports
 * the current cursor image as the card should receive it. One command a line
 * on standard input, one answer line on standard output:
 *   font N        the core font cursor with glyph N (150 watch, 68 left_ptr)
 *   blank N       an N x N cursor from empty pixmaps
 *   image         w= h= xhot= yhot= len= hash= of the current cursor, its
 *                 pixels each cut to 32 bits (little-endian ARGB words),
 *                 hash FNV-1a 32 over those bytes
 *   cycle N MS    N changes between watch and left_ptr, MS ms apart; prints
 *                 the CLOCK_MONOTONIC time (ns) of each change, one a line
 *   quit
 * Every command answers "ok ..." or "err ...". */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display *dpy;
static Window root;

static void set_cursor(Cursor c)
{
    XDefineCursor(dpy, root, c);
    XSync(dpy, False);
}

static Cursor blank_cursor(unsigned side)
{
    Pixmap p = XCreatePixmap(dpy, root, side, side, 1);
    GC gc = XCreateGC(dpy, p, 0, NULL);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, p, gc, 0, 0, side, side);
    XColor black;
    memset(&black, 0, sizeof black);
    Cursor c = XCreatePixmapCursor(dpy, p, p, &black, &black, 0, 0);
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, p);
    return c;
}

static void image(void)
{
    XFixesCursorImage *img = XFixesGetCursorImage(dpy);
    if (!img) {
        printf("err no image\n");
        return;
    }
    uint32_t h = 2166136261u;
    size_t n = (size_t)img->width * img->height;
    for (size_t i = 0; i < n; i++) {
        uint32_t w = (uint32_t)img->pixels[i];
        for (int b = 0; b < 4; b++)
            h = (h ^ ((w >> (8 * b)) & 0xFF)) * 16777619u;
    }
    printf("ok w=%u h=%u xhot=%u yhot=%u len=%zu hash=0x%08x\n", img->width, img->height,
           img->xhot, img->yhot, 4 * n, h);
    XFree(img);
}

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void cycle(int count, int ms)
{
    Cursor c[2] = {XCreateFontCursor(dpy, 150), XCreateFontCursor(dpy, 68)};
    for (int i = 0; i < count; i++) {
        if (i)
            usleep((useconds_t)ms * 1000);
        set_cursor(c[i % 2]);
        printf("%lld\n", now_ns());
        fflush(stdout);
    }
    printf("ok\n");
}

int main(void)
{
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "qx_cursor_tool: cannot open the display\n");
        return 1;
    }
    root = DefaultRootWindow(dpy);
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        unsigned a = 0, b = 0;
        if (sscanf(line, "font %u", &a) == 1) {
            set_cursor(XCreateFontCursor(dpy, a));
            printf("ok\n");
        } else if (sscanf(line, "blank %u", &a) == 1) {
            set_cursor(blank_cursor(a));
            printf("ok\n");
        } else if (strncmp(line, "image", 5) == 0) {
            image();
        } else if (sscanf(line, "cycle %u %u", &a, &b) == 2) {
            cycle((int)a, (int)b);
        } else if (strncmp(line, "quit", 4) == 0) {
            break;
        } else {
            printf("err unknown command\n");
        }
        fflush(stdout);
    }
    XCloseDisplay(dpy);
    return 0;
}
