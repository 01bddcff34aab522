# SPDX-License-Identifier: MIT
# A peer of the start-up benchmark: the program's window made with Tk, the
# same ten widgets at the same places with the same texts, colours and faces
# (Tk draws a face bold or not: URW Bookman bold is its Demi). Run by wish.
wm title . "6 Numéros sur 49"
wm geometry . 384x142+320+313
wm resizable . 0 0
. configure -background #c00000
font create TextFont -family {Nimbus Sans} -size -11 -weight bold
font create NumberFont -family {URW Bookman} -size -32 -weight bold

label .label2 -text "Statistiques hebdos sur www.fdj.fr" -background #c0c0ff -font TextFont
place .label2 -x 48 -y 8 -width 289 -height 17
for {set i 0} {$i < 6} {incr i} {
    entry .text$i -background #ffff00 -font NumberFont -justify center
    place .text$i -x [expr {8 + 64 * $i}] -y 32 -width 49 -height 49
}
label .label1 -text "Que la chance soit au rendez-vous" -background #00ffff -foreground #000000 -font TextFont
place .label1 -x 88 -y 88 -width 217 -height 17
button .command1 -text "Tirage" -font TextFont
place .command1 -x 136 -y 112 -width 49 -height 25
button .command2 -text "Quitter" -font TextFont
place .command2 -x 200 -y 112 -width 49 -height 25
