SuperStrict

Type TPoint
	Field x:Int, y:Int

	Method Move(dx:Int, dy:Int)
		x :+ dx
		y :+ dy
	End Method
End Type
