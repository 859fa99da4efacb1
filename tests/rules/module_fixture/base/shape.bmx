SuperStrict
' A path relative to this folder, not to the file that imports this one.
Import "root.bmx"

Type TShape Extends TRoot
	Field x:Int

	Method Area:Int() Abstract
End Type
