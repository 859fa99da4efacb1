Include ..
"x.bmx"
