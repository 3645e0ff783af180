#!/usr/bin/python3
# Presses and releases raw key codes through the XTEST extension, as a keyboard would, so that
# the X server's own keyboard group and its layout switch options apply to them (xdotool locks
# the group it finds a key in before each key it sends). Usage: xtest-keys.py STEP...
# with a STEP of pCODE (press), rCODE (release) or cCODE (press and release), CODE being an X
# key code (the evdev code plus 8).
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

screen = display.Display()


def send(kind, code):
    xtest.fake_input(screen, kind, code)
    screen.sync()
    time.sleep(0.05)


for step in sys.argv[1:]:
    kind, code = step[0], int(step[1:])
    if kind in "pc":
        send(X.KeyPress, code)
    if kind in "rc":
        send(X.KeyRelease, code)
