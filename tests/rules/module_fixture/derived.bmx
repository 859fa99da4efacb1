SuperStrict
Import "base/shape.bmx"

Type TCircle Extends TShape
	Method Place(x:Int)
		x = x
		Local y:Int = x
		Print y
	End Method

	Method Area:Int()
		Local a:Int = 1
	End Method

	Method Extra:Int()
		Local e:Int = 1
	End Method
End Type
