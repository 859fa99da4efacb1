SuperStrict
Import "lib.bmx"
Include "part.bmx"
Type TThing Extends TBase
End Type
Struct SPoint
End Struct
Interface IShape
End Interface
