/* Sets (or deletes) the EDID property of an output of the X server in
 * $DISPLAY, for tests on Xorg with the dummy driver, which has no EDID:
 *
 *   qx_set_edid OUTPUT [--vendor ABC] [--product N] [--serial N]
 *                      [--serial-text TEXT] [--name TEXT] [--len BYTES]
 *                      [--format 8|32] [--property NAME]
 *   qx_set_edid OUTPUT --delete [--property NAME]
 *
 * The EDID is a 128-byte base block (header, manufacturer id, product code
 * low byte first, 32-bit serial number low byte first) with a monitor-name
 * descriptor (0xFC) at byte 54 when --name is given and a serial-text
 * descriptor (0xFF) at byte 72 when --serial-text is given; texts shorter than
 * 13 bytes end with a line feed and blank padding, as monitors write them.
 * --len cuts or pads the property to BYTES (a broken EDID); --format 32
 * stores it as 32-bit items (BYTES/4 of them, rounded up). The property name
 * defaults to "EDID". Exit 0 on success, 1 on an X failure, 2 on bad usage. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int usage(void)
{
    fprintf(stderr, "usage: qx_set_edid OUTPUT [--vendor ABC] [--product N] [--serial N]\n"
                    "         [--serial-text TEXT] [--name TEXT] [--len BYTES] [--format 8|32]\n"
                    "         [--property NAME] | OUTPUT --delete [--property NAME]\n");
    return 2;
}

/* Deleting a property the output does not have is not a failure. */
static int ignore_bad_name(Display *dpy, XErrorEvent *ev)
{
    (void)dpy;
    if (ev->error_code == BadName)
        return 0;
    fprintf(stderr, "qx_set_edid: X error %d\n", ev->error_code);
    exit(1);
}

static void put_text_desc(unsigned char *d, unsigned char tag, const char *text)
{
    size_t n = strlen(text);
    if (n > 13)
        n = 13;
    d[3] = tag;
    memcpy(d + 5, text, n);
    if (n < 13) {
        d[5 + n] = '\n';
        memset(d + 6 + n, ' ', 13 - n - 1);
    }
}

static void build_edid(unsigned char *e, const char *vendor, unsigned long product,
                       unsigned long serial, const char *serial_text, const char *name)
{
    static const unsigned char header[8] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    memset(e, 0, 128);
    memcpy(e, header, 8);
    unsigned v[3];
    for (int i = 0; i < 3; i++)
        v[i] = (unsigned)(vendor[i] - 0x40) & 0x1F;
    e[8] = (unsigned char)((v[0] << 2) | (v[1] >> 3));
    e[9] = (unsigned char)(((v[1] & 0x07) << 5) | v[2]);
    e[10] = (unsigned char)(product & 0xFF);
    e[11] = (unsigned char)((product >> 8) & 0xFF);
    for (int i = 0; i < 4; i++)
        e[12 + i] = (unsigned char)((serial >> (8 * i)) & 0xFF);
    e[18] = 1;
    e[19] = 3;
    if (name)
        put_text_desc(e + 54, 0xFC, name);
    if (serial_text)
        put_text_desc(e + 72, 0xFF, serial_text);
    unsigned sum = 0;
    for (int i = 0; i < 127; i++)
        sum += e[i];
    e[127] = (unsigned char)(256 - (sum & 0xFF));
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const char *output_name = argv[1];
    const char *vendor = "QVX", *serial_text = NULL, *name = NULL, *prop = "EDID";
    unsigned long product = 0x1234, serial = 1;
    long len = 128;
    int format = 8, del = 0;
    for (int i = 2; i < argc; i++) {
        const char *a = argv[i];
        if (strcmp(a, "--delete") == 0) {
            del = 1;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const char *v = argv[++i];
        if (strcmp(a, "--vendor") == 0 && strlen(v) == 3)
            vendor = v;
        else if (strcmp(a, "--product") == 0)
            product = strtoul(v, NULL, 0);
        else if (strcmp(a, "--serial") == 0)
            serial = strtoul(v, NULL, 0);
        else if (strcmp(a, "--serial-text") == 0)
            serial_text = v;
        else if (strcmp(a, "--name") == 0)
            name = v;
        else if (strcmp(a, "--len") == 0)
            len = strtol(v, NULL, 0);
        else if (strcmp(a, "--format") == 0)
            format = atoi(v);
        else if (strcmp(a, "--property") == 0)
            prop = v;
        else
            return usage();
    }
    if ((format != 8 && format != 32) || len < 0 || len > 1024)
        return usage();

    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "qx_set_edid: cannot open the display\n");
        return 1;
    }
    XRRScreenResources *res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy));
    RROutput output = None;
    for (int i = 0; res && i < res->noutput && output == None; i++) {
        XRROutputInfo *oi = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        if (oi && strcmp(oi->name, output_name) == 0)
            output = res->outputs[i];
        if (oi)
            XRRFreeOutputInfo(oi);
    }
    if (res)
        XRRFreeScreenResources(res);
    if (output == None) {
        fprintf(stderr, "qx_set_edid: no output %s\n", output_name);
        XCloseDisplay(dpy);
        return 1;
    }
    Atom atom = XInternAtom(dpy, prop, False);
    if (del) {
        XSetErrorHandler(ignore_bad_name);
        XRRDeleteOutputProperty(dpy, output, atom);
    } else {
        unsigned char bytes[1024];
        memset(bytes, 0, sizeof bytes);
        build_edid(bytes, vendor, product, serial, serial_text, name);
        if (format == 8) {
            XRRChangeOutputProperty(dpy, output, atom, XA_INTEGER, 8, PropModeReplace, bytes,
                                    (int)len);
        } else {
            /* Xlib takes 32-bit items as longs. */
            long items[256];
            int n = (int)((len + 3) / 4);
            for (int i = 0; i < n; i++)
                items[i] = (long)(bytes[4 * i] | (bytes[4 * i + 1] << 8) |
                                  (bytes[4 * i + 2] << 16) | ((unsigned long)bytes[4 * i + 3] << 24));
            XRRChangeOutputProperty(dpy, output, atom, XA_INTEGER, 32, PropModeReplace,
                                    (unsigned char *)items, n);
        }
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}
