Const max_value = $FF + %101 * 1.5e3
name$ = "a" + ..
	"b" ' comment
